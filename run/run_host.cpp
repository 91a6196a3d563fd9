#include "run/run_host.h"

#include "platform/audio/audio_system.h"
#include "platform/gfx/resource_loader.h"
#include "progress/game_info_controller.h"
#include "run/effects.h"
#include "run/game_controller.h"
#include "run/game_sound.h"

namespace marivex {
namespace {

// Enough for the busiest stretch of a fast run: a broken obstacle every few frames, and a bonus
// effect on each obstacle of the bonus rows standing on the road.
constexpr int kPooledBrokenEffects = 12;
constexpr int kPooledRewardEffects = 32;

}  // namespace

RunHost::RunHost(const HostServices& services) : services_(services) {
  persistentEffects_.SetSimulateParticles(services.simulateParticles);
  progress_ = std::make_unique<GameInfoController>(
      *services.store, *services.db, *services.loader, services.localNow,
      GameInfoController::RemoteParam{},
      services.loader->LoadMaterial(services.tuning->looks.roadMaterial));
  // Putting an item to use resets the run state that outlives the world, then replaces it.
  progress_->reloadRunScene = [this] { Restart(); };
  fx_ = std::make_unique<FXManager>(persistent_, progress_.get());
  fx_->Prewarm(kPooledBrokenEffects, kPooledRewardEffects);
  sound_ =
      std::make_unique<GameSound>(*services.audio, *services.loader, services.tuning->audioSources);
  LoadWorld();
}

RunHost::~RunHost() {
  world_.reset();
  sound_.reset();
  fx_.reset();
  progress_.reset();
}

void RunHost::LoadWorld() {
  world_.reset();
  WorldServices services;
  services.loop = &loop_;
  services.store = services_.store;
  services.loader = services_.loader;
  services.pointer = &input_;
  services.tuning = services_.tuning;
  services.progress = progress_.get();
  services.fx = fx_.get();
  services.statistics = services_.statistics;
  services.vibrate = services_.vibrate;
  services.simulateParticles = services_.simulateParticles;
  world_ = std::make_unique<World>(services);
  world_->controller().reloadScene = [this] { RequestReload(); };
  ++worldLoads_;
  WorldLoaded.Invoke();
}

void RunHost::Restart() {
  world_->controller().Restart();
  RequestReload();
}

void RunHost::Frame(float seconds) {
  loop_.Frame(seconds);
  persistentEffects_.Advance(persistent_, loop_.clock().deltaTime);
  services_.audio->Advance(loop_.clock().unscaledDeltaTime);
  input_.EndFrame();
  if (reloadRequested_) {
    reloadRequested_ = false;
    LoadWorld();
  }
}

}  // namespace marivex
