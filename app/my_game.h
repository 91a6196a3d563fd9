#pragma once

#include <cstdint>
#include <memory>

#include "app/game_content.h"
#include "platform/audio/audio_system.h"
#include "platform/gfx/resource_loader.h"
#include "run/run_host.h"
#include "run/run_state.h"

namespace marivex {

// The application object: what lives for the whole game rather than for a run world — the game
// database, the run tuning, the progress store, the resource loader and the run's state (random
// source, series state, digit pictures). Instance() points at it from its making until it goes,
// so nothing of one game is left for the next one made in the same process.
class MyGame {
 public:
  // `content` as LoadContent gives it (with its store); `seed` seeds the game's random source.
  MyGame(GameContent content, std::unique_ptr<ResourceLoader> loader, std::uint64_t seed);
  ~MyGame();
  MyGame(const MyGame&) = delete;
  MyGame& operator=(const MyGame&) = delete;

  static MyGame* Instance() { return m_instance; }

  const marivex::GameDB& GameDB() const { return *content_.db; }
  const RunTuning& tuning() const { return content_.tuning; }
  const Settings& settings() const { return content_.settings; }
  KeyValueStore& store() const { return *content_.store; }
  ResourceLoader& loader() const { return *loader_; }
  RunState& runState() { return runState_; }

  // What a run host of this game is made with; `audio` must outlive the host.
  HostServices Services(AudioSystem& audio, bool simulateParticles = true);

 private:
  static MyGame* m_instance;

  GameContent content_;
  std::unique_ptr<ResourceLoader> loader_;
  RunState runState_;  // after the database it points into
};

}  // namespace marivex
