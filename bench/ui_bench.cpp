// The UI toolkit's frame, headless: a whole screen with a score that changes every frame, a
// countdown ring and its number, a breathing button, a scrolled list and a tap every half
// second. Times the frame and its parts, and counts the allocations of the steady frames.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/clock.h"
#include "platform/core/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/string_utils.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_system.h"
#include "support/counted_new.h"

namespace {

using namespace marivex;

constexpr float kFrameSeconds = 1.0f / 60.0f;

// The demo screen with its rows, driven like a HUD.
class BenchScreen {
 public:
  BenchScreen() {
    const std::filesystem::path source = MARIVEX_SOURCE_DIR;
    std::string error;
    if (!ui_.Init({source / "tools/ui_demo/content/ui", MARIVEX_GENERATED_DIR "/ui", false},
                  error) ||
        !Build(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    clock_.deltaTime = clock_.unscaledDeltaTime = kFrameSeconds;
    pointer_.screenWidth = 540;
    pointer_.screenHeight = 960;
  }

  // One frame as a game plays it: the score moves, the pointer taps now and then, the UI
  // updates and its draw list is built.
  void Frame() {
    ++frame_;
    ui::StringUtils::intToSDKString(frame_ * 7, true, score_);
    score_.insert(0, "Score ");
    title_->SetText(score_);
    const int phase = frame_ % 30;
    pointer_.pressed = phase == 0;
    pointer_.held = phase < 5;
    pointer_.released = phase == 5;
    pointer_.x = 380;
    pointer_.y = 770;
    ui_.Update(clock_, pointer_);
    pointer_.EndFrame();
    ui_.BuildDrawList();
  }
  void Update() { ui_.Update(clock_, pointer_); }
  void Draw() { ui_.BuildDrawList(); }
  const ui::UiDrawList& list() const { return ui_.drawList(); }
  int clicks() const { return clicks_; }

 private:
  bool Build(std::string& error) {
    std::unique_ptr<ui::UiObject> tree = ui_.library().LoadScreen("Panel_Demo", error);
    if (!tree) return false;
    ui::UiObject& root = ui_.canvas().root().AddChild(std::move(tree));
    ui::UiBinder bind(root);
    title_ = bind.Require<ui::Text>("Text_Title");
    ui::Image* ring = bind.Require<ui::Image>("Panel_Revive/Image_Ring");
    ui::Text* count = bind.Require<ui::Text>("Panel_Revive/Text_Count");
    ui::Button* go = bind.Require<ui::Button>("Panel_Revive/Button_Go");
    ui::UiObject* rows = bind.Object("ScrollRect/LayoutGroup");
    if (!bind.ok()) {
      error = bind.error();
      return false;
    }
    go->onClick.Add([this] { ++clicks_; });
    for (int i = 0; i < 8; ++i) {
      if (ui_.library().Instantiate(*rows, "Items/ItemDemoRow", error) == nullptr) return false;
    }
    ui::Sequence countdown;
    countdown.Append(ui::FillTo(*ring, 0.0f, 15.0f).From(1.0f).SetEase(ui::Ease::Linear))
        .Join(ui::ValueTo(15.0f, 0.0f, 15.0f,
                          [this, count](float seconds) {
                            ui::StringUtils::intToSDKString(static_cast<int>(seconds), false,
                                                            countdown_);
                            count->SetText(countdown_);
                          }))
        .SetLoops(-1);
    ui_.tweens().Play(std::move(countdown));
    ui::Sequence breathe;
    breathe.Append(ui::ScaleTo(go->object(), glm::vec2(1.06f), 1.2f))
        .SetLoops(-1, ui::LoopType::Yoyo);
    ui_.tweens().Play(std::move(breathe));
    return true;
  }

  ui::UiSystem ui_;
  Clock clock_;
  PointerInput pointer_;
  ui::Text* title_ = nullptr;
  std::string score_, countdown_;
  int frame_ = 0;
  int clicks_ = 0;
};

BenchScreen& Screen() {
  static BenchScreen* screen = new BenchScreen();
  return *screen;
}

void BM_UiFrame(benchmark::State& state) {
  BenchScreen& screen = Screen();
  for (auto _ : state) screen.Frame();
  state.counters["quads"] = static_cast<double>(screen.list().quadCount());
  state.counters["batches"] = static_cast<double>(screen.list().batches().size());
}
BENCHMARK(BM_UiFrame);

void BM_UiUpdateOnly(benchmark::State& state) {
  BenchScreen& screen = Screen();
  for (auto _ : state) screen.Update();
}
BENCHMARK(BM_UiUpdateOnly);

void BM_UiDrawListOnly(benchmark::State& state) {
  BenchScreen& screen = Screen();
  for (auto _ : state) screen.Draw();
}
BENCHMARK(BM_UiDrawListOnly);

// The allocations of steady frames: after 10 s of frames, counted over the timed ones (at
// least 600, 10 s) and reported per frame, with the clicks the taps made.
void BM_UiSteadyFrameAllocations(benchmark::State& state) {
  BenchScreen& screen = Screen();
  for (int i = 0; i < 600; ++i) screen.Frame();
  const int clicksBefore = screen.clicks();
  const long before = marivex::testing_support::AllocationCount();
  for (auto _ : state) screen.Frame();
  const long allocations = marivex::testing_support::AllocationCount() - before;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["clicks"] = screen.clicks() - clicksBefore;
  state.counters["quads"] = static_cast<double>(screen.list().quadCount());
  state.counters["batches"] = static_cast<double>(screen.list().batches().size());
}
BENCHMARK(BM_UiSteadyFrameAllocations)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
