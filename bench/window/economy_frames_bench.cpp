// The economy's screens in the real window: the shop's list scrolling and the prize wheel
// spinning over the home face. Each scene's frames (the game's frame and its drawing, until the
// GPU is done) are timed in blocks, with blocks of clear-only frames between them, so both see
// the same load of the machine. It prints, per scene, the most draw calls of a frame, the median
// frame against the median clear frame, and the heap allocations of the timed frames after a
// warm-up. The frames in which the wheel stops, pays and is opened again write the store and open
// the prize popup; they are counted apart.
//
//   xvfb-run -a -s '-screen 0 540x960x24' build/bench/window/economy_frames_bench

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>
#include <CLI/CLI.hpp>

#include "support/counted_new.h"

#include "app/bench_timing.h"
#include "app/game_content.h"
#include "app/my_game.h"
#include "app/screens_session.h"
#include "app/window/render_look.h"
#include "app/window/window_frame.h"
#include "platform/device/device.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_object.h"
#include "platform/ui/widgets.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_turntable.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Short blocks: the other work of a shared machine comes and goes within a second, and both kinds
// of frame should see the same of it.
constexpr int kBlockFrames = 10;       // game frames between two blocks of clear frames
constexpr int kClearPerBlock = 5;      // clear frames in each of those blocks
constexpr float kDragPixels = 360.0f;  // one stroke over the shop's list
constexpr int kDragFrames = 24;
constexpr int kGlideFrames = 36;  // the list glides on after the finger lifts

struct Options {
  int frames = 600;             // timed frames of each scene
  float warmUpSeconds = 10.0f;  // game time of each scene before its frames count
  std::string lang = "en";
};

// What one scene measured.
struct Figures {
  FrameTimes frames;
  FrameTimes clears;
  int maxDrawCalls = 0;
  long allocations = 0;
  int allocatingFrames = 0;
  int keptFrames = 0;  // frames that copied the kept backdrop
  int apartFrames = 0;
  long apartAllocations = 0;
};

class Bench {
 public:
  Bench(WindowPlatform& platform, ScreensGame& game) : platform_(platform), game_(game) {}

  Figures Shop(const Options& options) {
    Tap(*Find("Panel_Game/Panel_ReadyLeft/Button_Shop"));
    Settle(1.0f);
    const ui::UiObject& list = *Find("Panel_Shop/Panel_Center/Panel_Items/ScrollRect");
    const glm::vec2 middle = ScreenCentre(list);
    Figures figures = Prepare(options);
    int stroke = 0;
    auto frames = [&](bool timed, int count) {
      for (int i = 0; i < count; ++i) {
        const int step = stroke % (kDragFrames + kGlideFrames);
        const float way = (stroke / (kDragFrames + kGlideFrames)) % 2 == 0 ? -1.0f : 1.0f;
        PointerInput& pointer = game_.host().input();
        pointer.x = middle.x;
        pointer.pressed = step == 0;
        pointer.held = step < kDragFrames;
        pointer.released = step == kDragFrames;
        const float travelled = static_cast<float>(std::min(step, kDragFrames)) / kDragFrames;
        pointer.y = middle.y - way * kDragPixels * 0.5f + way * kDragPixels * travelled;
        ++stroke;
        if (timed) {
          Timed(figures);
        } else {
          OneFrame();
        }
      }
    };
    frames(false, static_cast<int>(options.warmUpSeconds / kFrameSeconds));
    while (static_cast<int>(figures.frames.count()) < options.frames) {
      frames(true, kBlockFrames);
      TimeClearFrames(platform_, kClearPerBlock, figures.clears);
    }
    Tap(*Find("Panel_Shop/Panel_Top/Button_Back"));
    Settle(1.0f);
    return figures;
  }

  Figures Wheel(const Options& options) {
    manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
    Settle(0.5f);
    auto& wheel = *static_cast<PopupTurntable*>(manager().ScreenOf(EconomyConst::POPUP_TURNTABLE));
    Figures figures = Prepare(options);
    const int warmUpFrames = static_cast<int>(options.warmUpSeconds / kFrameSeconds);
    for (int frame = 0; frame < warmUpFrames; ++frame) SpinFrame(wheel, nullptr);
    while (static_cast<int>(figures.frames.count()) < options.frames) {
      const int block = static_cast<int>(figures.frames.count()) + kBlockFrames;
      while (static_cast<int>(figures.frames.count()) < block) SpinFrame(wheel, &figures);
      TimeClearFrames(platform_, kClearPerBlock, figures.clears);
    }
    return figures;
  }

 private:
  UIManager& manager() { return game_.session().screens().manager(); }
  ui::UiCanvas& canvas() { return game_.session().ui().canvas(); }
  ui::UiObject* Find(const char* path) {
    ui::UiObject* object = canvas().root().Find(path);
    if (object == nullptr) {
      std::fprintf(stderr, "economy_frames_bench: no %s\n", path);
      std::exit(2);
    }
    return object;
  }
  glm::vec2 ScreenCentre(const ui::UiObject& object) {
    canvas().Layout();
    return canvas().CanvasToScreen(object.TransformPoint(object.LocalRect().center()));
  }

  // One frame of the wheel: turning frames are timed; the frame it stops and pays in, the prize
  // popup's, the frames that open it again and the tap that spins it are counted apart.
  void SpinFrame(PopupTurntable& wheel, Figures* figures) {
    const bool wasTurning = !wheel.isStop();
    if (wasTurning) {
      const Sample sample = Measure();
      if (figures == nullptr) return;
      if (wheel.isStop()) {
        figures->apartFrames += 1;  // it stopped and paid in this frame
        figures->apartAllocations += sample.allocations;
      } else {
        Record(*figures, sample);
      }
      return;
    }
    const long before = testing_support::AllocationCount();
    int frames = 0;
    if (manager().lastPopup() != &wheel || !manager().PopupOpen()) {
      manager().HidePopup();
      manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
      OneFrame();
      ++frames;
    }
    Tap(wheel.btn->object());
    frames += 2;
    if (figures != nullptr) {
      figures->apartFrames += frames;
      figures->apartAllocations += testing_support::AllocationCount() - before;
    }
  }

  Figures Prepare(const Options& options) {
    Figures figures;
    // The figures' own storage is made before anything is counted.
    figures.frames.Reserve(static_cast<std::size_t>(options.frames + kBlockFrames));
    figures.clears.Reserve(static_cast<std::size_t>(options.frames + kBlockFrames));
    return figures;
  }

  WindowFrame::Drawn OneFrame() {
    game_.Frame(kFrameSeconds, false);
    platform_.backend->SetViewport(platform_.window->drawableSize(), platform_.window->size());
    const WindowFrame::Drawn drawn =
        platform_.frame->Draw(game_.host(), game_.session().ui(), manager().PopupDimLayer(),
                              platform_.window->drawableSize());
    platform_.window->Present();
    platform_.backend->WaitUntilDrawn();
    return drawn;
  }

  struct Sample {
    double milliseconds = 0;
    long allocations = 0;
    WindowFrame::Drawn drawn;
  };
  Sample Measure() {
    Sample sample;
    const long before = testing_support::AllocationCount();
    const BenchClock::time_point start = BenchClock::now();
    sample.drawn = OneFrame();
    sample.milliseconds = MillisecondsSince(start);
    sample.allocations = testing_support::AllocationCount() - before;
    return sample;
  }
  static void Record(Figures& figures, const Sample& sample) {
    figures.frames.Add(sample.milliseconds);
    figures.maxDrawCalls = std::max(figures.maxDrawCalls, sample.drawn.drawCalls);
    figures.keptFrames += sample.drawn.backdropKept ? 1 : 0;
    figures.allocations += sample.allocations;
    figures.allocatingFrames += sample.allocations > 0 ? 1 : 0;
  }
  void Timed(Figures& figures) { Record(figures, Measure()); }

  void Tap(const ui::UiObject& object) {
    const glm::vec2 at = ScreenCentre(object);
    PointerInput& pointer = game_.host().input();
    pointer.x = at.x;
    pointer.y = at.y;
    pointer.held = pointer.pressed = true;
    OneFrame();
    pointer.held = false;
    pointer.released = true;
    OneFrame();
  }

  void Settle(float seconds) {
    for (float t = 0; t < seconds; t += kFrameSeconds) OneFrame();
  }

  WindowPlatform& platform_;
  ScreensGame& game_;
};

void Print(const char* scene, const Figures& figures) {
  const double frame = figures.frames.Median();
  const double clear = figures.clears.Median();
  const double ratio = clear > 0.0 ? frame / clear : 0.0;
  std::printf(
      "{\"scene\": \"%s\", \"frames\": %zu, \"frame_median_ms\": %.3f, \"clear_median_ms\": %.3f, "
      "\"frame_over_clear\": %.2f, \"frame_p90_ms\": %.3f, \"max_draw_calls\": %d, "
      "\"allocations\": %ld, \"allocating_frames\": %d, \"kept_backdrop_frames\": %d, "
      "\"apart_frames\": %d, \"apart_allocations\": %ld}\n",
      scene, figures.frames.count(), frame, clear, ratio, figures.frames.Percentile(0.9),
      figures.maxDrawCalls, figures.allocations, figures.allocatingFrames, figures.keptFrames,
      figures.apartFrames, figures.apartAllocations);
  std::printf(
      "%s: %.2fx a clear frame (limit 3x), %d draw calls (limit 40), %ld allocations in "
      "%zu frames after warm-up (limit 0)\n",
      scene, ratio, figures.maxDrawCalls, figures.allocations, figures.frames.count());
}

int Run(const Options& options) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("marivex-economy-frames-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  ConfigureContent({folder.string(), "", options.lang, {}});
  std::optional<GameContent> content = LoadAuthoredContent("economy_frames_bench");
  if (!content) return 2;
  content->store = MakeMemoryStore();
  content->store->SetString("IsGuide", "False");
  std::string error;
  WindowOptions windowOptions;
  windowOptions.vsync = false;  // the frames measure work, not the display
  std::optional<WindowPlatform> platform = OpenWindowPlatform(windowOptions, error);
  if (!platform) {
    std::fprintf(stderr, "economy_frames_bench: %s\n", error.c_str());
    return 1;
  }
  MyGame game(std::move(*content), std::make_unique<FallbackResourceLoader>(ContentRoots()), 1);
  HeadlessAudioSystem audio;
  const ScreensSession::Options screens{true, glm::vec2(platform->window->drawableSize())};
  ScreensGame session(game, audio, 1, screens);
  if (!session.Start(error)) {
    std::fprintf(stderr, "economy_frames_bench: %s\n", error.c_str());
    return 2;
  }
  ApplyRenderLook(game.tuning().renderLook, platform->backend->settings());
  platform->ui->SetAtlas(session.session().ui().atlas());
  session.session().ui().ReleaseAtlasPixels();
  for (int frame = 0; frame < 600 && session.CurrentFace() != ScreensGame::Face::Home; ++frame)
    session.Frame(kFrameSeconds, false);
  if (session.CurrentFace() != ScreensGame::Face::Home) {
    std::fprintf(stderr, "economy_frames_bench: the home face never came up\n");
    return 2;
  }
  Bench bench(*platform, session);
  Print("shop", bench.Shop(options));
  Print("wheel", bench.Wheel(options));
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace marivex

int main(int argc, char** argv) {
  marivex::Options options;
  CLI::App app("The economy screens' frames in the window: shop scrolling, wheel spinning");
  app.add_option("--frames", options.frames, "timed frames of each scene")
      ->check(CLI::Range(100, 100000));
  app.add_option("--warm-up", options.warmUpSeconds, "game seconds of each scene before timing")
      ->check(CLI::Range(0.0f, 600.0f));
  app.add_option("--lang", options.lang, "the device language (en, zh_CN, ...)");
  CLI11_PARSE(app, argc, argv);
  return marivex::Run(options);
}
