// Benchmarks of the run: one steady-state frame of an autopiloted run, one road section rebuild,
// and the heap allocations a frame makes once the run has settled.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "app/game_content.h"
#include "app/my_game.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"

#include "platform/storage/key_value_store.h"
#include "run/autopilot.h"
#include "run/game_controller.h"
#include "run/infinite_track.h"
#include "run/run_director.h"
#include "run/run_host.h"
#include "support/counted_new.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A run being played by the autopilot, past its first seconds, never ending by death.
class PlayedRun {
 public:
  explicit PlayedRun(bool simulateParticles = false) {
    auto store = marivex::MakeMemoryStore();
    // A returning player: the tutorial done, and the counters a run writes already stored.
    store->SetString("IsGuide", "False");
    for (const char* key : {"BestScore", "BestCombo", "ChangeTimes", "ChangeSpeedTimes",
                            "TriggerRewardTimes", "Money", "ReStartTimes", "ResetStartTimes"}) {
      store->SetInt(key, 0);
    }
    std::optional<marivex::GameContent> content = marivex::LoadAuthoredContent("run_bench");
    if (!content) std::exit(2);
    content->store = std::move(store);
    game_ = std::make_unique<marivex::MyGame>(
        std::move(*content), std::make_unique<marivex::HeadlessResourceLoader>(), 7);
    host_ = std::make_unique<marivex::RunHost>(game_->Services(audio_, simulateParticles));
    director_ = std::make_unique<marivex::RunDirector>(*host_);
    pilot_ =
        std::make_unique<marivex::Autopilot>(*host_, marivex::Autopilot::Policy::Best, 0.0f, 11);
    director_->Tap();
  }

  void Frame() {
    using Phase = marivex::RunDirector::Phase;
    if (director_->phase() == Phase::GameOver) {
      if (director_->CanRevive()) {
        director_->Revive();
      } else {
        director_->FinishRun();
      }
    }
    if (director_->phase() == Phase::Home) director_->Tap();
    pilot_->Steer();
    host_->Frame(kFrame);
  }

  void Settle(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) Frame();
  }

  marivex::RunHost& host() { return *host_; }

 private:
  std::unique_ptr<marivex::MyGame> game_;
  marivex::HeadlessAudioSystem audio_;
  std::unique_ptr<marivex::RunHost> host_;
  std::unique_ptr<marivex::RunDirector> director_;
  std::unique_ptr<marivex::Autopilot> pilot_;
};

// As the autopilot plays: nothing drawn, so effects keep their timing without particles.
void BM_SteadyFrame(benchmark::State& state) {
  PlayedRun run;
  run.Settle(10.0f);
  for (auto _ : state) run.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyFrame);

// As the window plays: the particles are simulated too.
void BM_SteadyFrameWithParticles(benchmark::State& state) {
  PlayedRun run(true);
  run.Settle(10.0f);
  for (auto _ : state) run.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyFrameWithParticles);

void BM_SectionRebuild(benchmark::State& state) {
  PlayedRun run;
  run.Settle(2.0f);
  marivex::InfiniteTrack& track = run.host().world().track();
  for (auto _ : state) {
    // The section the road rebuilds next, over the same control points: the work of one advance.
    const int end = track.TrackSpline->ControlPointCount() - track.HeadCP - 1;
    track.mGenerators[0]->pathInput.startControlPoint = end - track.SectionCPCount;
    track.mGenerators[0]->pathInput.endControlPoint = end;
    benchmark::DoNotOptimize(track.mGenerators[0]->Refresh());
  }
}
BENCHMARK(BM_SectionRebuild);

// Not a timing: counts the allocations of the frames after the first 10 s of a run.
void ReportAllocationsPerFrame() {
  PlayedRun run(true);
  run.Settle(10.0f);
  constexpr int kFrames = 3000;  // 50 s of play, through boosts, bonuses and deaths
  const long before = marivex::testing_support::AllocationCount();
  for (int i = 0; i < kFrames; ++i) run.Frame();
  const long allocations = marivex::testing_support::AllocationCount() - before;
  std::printf("{\"frames\": %d, \"allocations\": %ld, \"allocations_per_frame\": %.3f}\n", kFrames,
              allocations, static_cast<double>(allocations) / kFrames);
}

}  // namespace

int main(int argc, char** argv) {
  ReportAllocationsPerFrame();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
