#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "run/content_paths.h"
#include "run/game_controller.h"
#include "run/run_host.h"
#include "run/run_state.h"
#include "run/run_tuning.h"
#include "run/world.h"

namespace marivex::testing_support {

inline constexpr float kFrame = 1.0f / 60.0f;

// The game process as marivex-sim builds it, headless, on a memory store with the authored
// content. The store outlives the host, so a second host sees what the first one wrote.
class RunHostRig {
 public:
  explicit RunHostRig(std::uint64_t seed = 7, bool tutorialDone = false)
      : db_(LoadGameDB(ContentRoot())),
        tuning_(LoadRunTuning(ContentRoot() / "scenes" / "main.json")),
        store_(MakeMemoryStore()) {
    if (tutorialDone) store_->SetString("IsGuide", "False");
    services_.store = store_.get();
    services_.loader = &loader_;
    services_.audio = &audio_;
    services_.db = db_.get();
    services_.tuning = &tuning_;
    seed_ = seed;
  }

  // The game's run state goes with its host, as the application object's goes with the game.
  void StartHost() {
    state_ = std::make_unique<RunState>(*db_, seed_);
    host_ = std::make_unique<RunHost>(services_);
  }
  void StopHost() {
    host_.reset();
    state_.reset();
  }

  RunHost& host() { return *host_; }
  World& world() { return host_->world(); }
  KeyValueStore& store() { return *store_; }
  const GameDB& db() const { return *db_; }
  const RunTuning& tuning() const { return tuning_; }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) host_->Frame(kFrame);
  }
  // Frames until the road stands; the first physics step builds it.
  void UntilRoadReady() {
    for (int i = 0; i < 120 && !world().roadReady(); ++i) host_->Frame(kFrame);
  }

 private:
  std::shared_ptr<const GameDB> db_;
  RunTuning tuning_;
  std::unique_ptr<KeyValueStore> store_;
  HeadlessResourceLoader loader_;
  HeadlessAudioSystem audio_;
  HostServices services_;
  std::uint64_t seed_ = 7;
  std::unique_ptr<RunState> state_;
  std::unique_ptr<RunHost> host_;  // last: it goes first
};

}  // namespace marivex::testing_support
