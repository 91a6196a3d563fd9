#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/frame_loop.h"
#include "platform/core/input.h"
#include "platform/gfx/particle_effect.h"
#include "platform/scene/node_registry.h"
#include "progress/local_date.h"
#include "run/run_tuning.h"
#include "run/world.h"

namespace marivex {

class AudioSystem;
class FXManager;
class GameDB;
class GameInfoController;
class GameSound;
class KeyValueStore;
class ResourceLoader;
class StatisticsManager;

// What the process hands the game: storage, content and sound. The game's run state (its
// random source, seeded with --seed, among it) is made beforehand by the application object.
struct HostServices {
  KeyValueStore* store = nullptr;
  ResourceLoader* loader = nullptr;
  AudioSystem* audio = nullptr;
  const GameDB* db = nullptr;
  const RunTuning* tuning = nullptr;
  StatisticsManager* statistics = nullptr;  // may be null
  void (*vibrate)() = nullptr;
  // Off for a host that draws nothing: effects keep their timing but emit no particles.
  bool simulateParticles = true;
  // The wall clock the chest and wheel waits are measured on; empty: the device's. A simulation
  // of many days runs on a clock of its own.
  LocalClock localNow;
};

// The game process without its screens: the frame loop, the objects that live for the whole
// process (progress store, effects, sound) and the current run world "Main", reloaded on request
// between frames so no world is destroyed while its own code runs.
class RunHost {
 public:
  explicit RunHost(const HostServices& services);
  ~RunHost();
  RunHost(const RunHost&) = delete;
  RunHost& operator=(const RunHost&) = delete;

  // One frame of `seconds`: input → fixed steps → update → routines → late update → render
  // hooks; then a requested reload of the run world.
  void Frame(float seconds);

  // Reloads "Main" after the current frame (the run controller's Reset, a used shop item).
  void RequestReload() { reloadRequested_ = true; }
  // The game-over screen's restart: prepares the persistent run state, then reloads.
  void Restart();

  FrameLoop& loop() { return loop_; }
  KeyValueStore& store() const { return *services_.store; }
  PointerInput& input() { return input_; }
  NodeRegistry& persistentNodes() { return persistent_; }
  World& world() const { return *world_; }
  GameInfoController& progress() const { return *progress_; }
  FXManager& fx() const { return *fx_; }
  // How many run worlds have been built (the first load counts).
  int worldLoads() const { return worldLoads_; }

  // Raised after a fresh run world has been built, before its first frame.
  Event<> WorldLoaded;

 private:
  void LoadWorld();

  HostServices services_;
  FrameLoop loop_;
  PointerInput input_;
  NodeRegistry persistent_;
  ParticleEffectSet persistentEffects_;
  std::unique_ptr<GameInfoController> progress_;
  std::unique_ptr<FXManager> fx_;
  std::unique_ptr<GameSound> sound_;
  std::unique_ptr<World> world_;
  bool reloadRequested_ = false;
  int worldLoads_ = 0;
};

}  // namespace marivex
