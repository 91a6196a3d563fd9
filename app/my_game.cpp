/*
 * Owns one game's content, loader and run state and lends them to hosts as plain pointers, so the
 * game must outlive every host built from its services.
 */
#include "app/my_game.h"

namespace marivex {

MyGame* MyGame::m_instance = nullptr;

MyGame::MyGame(GameContent content, std::unique_ptr<ResourceLoader> loader, std::uint64_t seed)
    : content_(std::move(content)), loader_(std::move(loader)), runState_(*content_.db, seed) {
  m_instance = this;
}

MyGame::~MyGame() {
  // Cleared only by the current instance, so destroying an older game leaves a newer one
  // registered.
  if (m_instance == this) m_instance = nullptr;
}

HostServices MyGame::Services(AudioSystem& audio, bool simulateParticles) {
  HostServices services;
  services.store = content_.store.get();
  services.loader = loader_.get();
  services.audio = &audio;
  services.db = content_.db.get();
  services.tuning = &content_.tuning;
  services.simulateParticles = simulateParticles;
  return services;
}

}  // namespace marivex
