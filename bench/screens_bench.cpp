// Benchmarks of a run played through the screens: one steady frame with the HUD (headless: the
// canvas, the screens' per-frame work and the UI's draw list), and the heap allocations a frame
// makes once the run has settled.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "allocation_report.h"

#include "app/game_content.h"
#include "app/my_game.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_system.h"
#include "progress/game_db.h"
#include "run/autopilot.h"
#include "run/content_paths.h"
#include "run/run_host.h"
#include "run/run_tuning.h"
#include "ui/game_screens.h"
#include "ui/iscreen.h"
#include "ui/screen_pilot.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A returning player's runs, played by the screen pilot through the real screens with no
// advertisements (so no revives): deaths end runs, the coins fly, the world reloads.
class ScreensRun {
 public:
  explicit ScreensRun(bool buildDrawList) : buildDrawList_(buildDrawList) {
    auto store = marivex::MakeMemoryStore();
    store->SetString("IsGuide", "False");
    std::optional<marivex::GameContent> content = marivex::LoadAuthoredContent("screens_bench");
    if (!content) std::exit(2);
    content->store = std::move(store);
    game_ = std::make_unique<marivex::MyGame>(
        std::move(*content), std::make_unique<marivex::HeadlessResourceLoader>(), 7);
    host_ = std::make_unique<marivex::RunHost>(game_->Services(audio_, false));
    std::string error;
    if (!ui_.Init(
            {marivex::ContentRoot() / "ui", std::string(MARIVEX_GENERATED_DIR) + "/ui", false},
            error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(2);
    }
    marivex::GameScreens::Setup setup;
    setup.host = host_.get();
    setup.db = &game_->GameDB();
    setup.ui = &ui_;
    screens_ = std::make_unique<marivex::GameScreens>(setup);
    if (!screens_->Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(2);
    }
    autopilot_ =
        std::make_unique<marivex::Autopilot>(*host_, marivex::Autopilot::Policy::Best, 0.0f, 11);
    pilot_ =
        std::make_unique<marivex::ScreenPilot>(*host_, *screens_, *autopilot_, nullptr, 0, 600.0f);
  }

  marivex::UIManager& manager() { return screens_->manager(); }
  marivex::RunHost& host() { return *host_; }

  void Frame() {
    pilot_->Frame(kFrame);
    if (buildDrawList_) benchmark::DoNotOptimize(ui_.BuildDrawList().quadCount());
  }
  void Settle(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) Frame();
  }

 private:
  bool buildDrawList_;
  marivex::HeadlessAudioSystem audio_;
  std::unique_ptr<marivex::MyGame> game_;
  std::unique_ptr<marivex::RunHost> host_;
  marivex::ui::UiSystem ui_;
  std::unique_ptr<marivex::GameScreens> screens_;
  std::unique_ptr<marivex::Autopilot> autopilot_;
  std::unique_ptr<marivex::ScreenPilot> pilot_;
};

void BM_SteadyFrameWithScreens(benchmark::State& state) {
  ScreensRun run(false);
  run.Settle(10.0f);
  for (auto _ : state) run.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyFrameWithScreens);

void BM_SteadyFrameWithScreensAndDrawList(benchmark::State& state) {
  ScreensRun run(true);
  run.Settle(10.0f);
  for (auto _ : state) run.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyFrameWithScreensAndDrawList);

// Not a benchmark loop: the wall time from nothing to the loading screen (content, UI and the
// screens read and bound), and the game and wall time from a loading screen to the home face, at
// start and after a restart.
void ReportStartUp() {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  ScreensRun run(false);
  const double toLoadingMs =
      std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  auto untilHome = [&run](double& gameSeconds, double& wallMs) {
    const float startTime = run.host().loop().clock().time;
    const auto start = Clock::now();
    const marivex::IScreen* home = run.manager().ScreenOf(marivex::UIConst::PANEL_GAME);
    while (run.manager().currentScreen() != home) run.Frame();
    gameSeconds = run.host().loop().clock().time - startTime;
    wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  double firstGame = 0, firstWall = 0;
  untilHome(firstGame, firstWall);
  const marivex::IScreen* loading = run.manager().ScreenOf(marivex::UIConst::PANEL_LOADING);
  while (run.manager().currentScreen() != loading) run.Frame();  // a death and its restart
  double againGame = 0, againWall = 0;
  untilHome(againGame, againWall);
  std::printf(
      "{\"start_to_loading_ms\": %.1f, \"loading_to_home_game_s\": %.3f, "
      "\"loading_to_home_wall_ms\": %.1f, \"restart_loading_to_home_game_s\": %.3f, "
      "\"restart_loading_to_home_wall_ms\": %.1f}\n",
      toLoadingMs, firstGame, firstWall, againGame, againWall);
}

// Not a timing: counts the allocations of the frames after the first 10 s of a run. A restart
// builds a new world in one frame, which allocates by design; those frames are counted apart so
// that the figure of play itself is not hidden behind them.
void ReportAllocationsPerFrame() {
  ScreensRun run(false);
  run.Settle(10.0f);
  constexpr int kFrames = 3000;  // 50 s of play, through tips, deaths, game over and restarts
  long playing = 0, allocatingFrames = 0, loads = 0, loadAllocations = 0;
  for (int i = 0; i < kFrames; ++i) {
    const int worldsBefore = run.host().worldLoads();
    const long before = marivex::testing_support::AllocationCount();
    run.Frame();
    const long made = marivex::testing_support::AllocationCount() - before;
    if (run.host().worldLoads() != worldsBefore) {
      ++loads;
      loadAllocations += made;
      continue;
    }
    playing += made;
    allocatingFrames += made > 0 ? 1 : 0;
  }
  std::printf(
      "{\"frames\": %d, \"allocations\": %ld, \"allocating_frames\": %ld, "
      "\"allocations_per_frame\": %.3f, \"world_load_frames\": %ld, "
      "\"world_load_allocations\": %ld}\n",
      kFrames - static_cast<int>(loads), playing, allocatingFrames,
      static_cast<double>(playing) / static_cast<double>(kFrames - loads), loads, loadAllocations);
}

}  // namespace

int main(int argc, char** argv) {
  ReportStartUp();
  ReportAllocationsPerFrame();
  return marivex::bench::RunBenchmarks(argc, argv);
}
