#pragma once

#include <cstdint>
#include <memory>

#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "run/run_host.h"
#include "run/run_tuning.h"

namespace marivex {

// The game with no window, no sound device and no GPU, over a store of the caller's choosing:
// what the autopilot and the benchmarks play.
class HeadlessGame {
 public:
  HeadlessGame(std::shared_ptr<const GameDB> db, const RunTuning& tuning,
               std::unique_ptr<KeyValueStore> store, std::uint64_t seed, bool simulateParticles)
      : db_(std::move(db)), tuning_(tuning), store_(std::move(store)) {
    HostServices services;
    services.store = store_.get();
    services.loader = &loader_;
    services.audio = &audio_;
    services.db = db_.get();
    services.tuning = &tuning_;
    services.seed = seed;
    services.simulateParticles = simulateParticles;
    host_ = std::make_unique<RunHost>(services);
  }

  RunHost& host() { return *host_; }
  KeyValueStore& store() { return *store_; }

 private:
  std::shared_ptr<const GameDB> db_;
  RunTuning tuning_;
  std::unique_ptr<KeyValueStore> store_;
  HeadlessResourceLoader loader_;
  HeadlessAudioSystem audio_;
  std::unique_ptr<RunHost> host_;  // last: it goes first
};

}  // namespace marivex
