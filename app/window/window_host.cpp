#include "app/window_host.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bench_timing.h"
#include "app/headless_host.h"
#include "app/my_game.h"
#include "app/screens_session.h"
#include "app/script_bridge.h"
#include "app/window/render_look.h"
#include "app/window/window_frame.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/gfx/picture.h"
#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_text_renderer.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio_system.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_text_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/ui_canvas.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

// False (and the reason logged) when the picture could not be written.
bool SaveScreenshot(const std::filesystem::path& file, glm::ivec2 drawable) {
  std::string error;
  if (!marivex::WritePng(file, marivex::ReadFramebuffer(drawable.x, drawable.y), error)) {
    marivex::log::Error(error);
    return false;
  }
  marivex::log::Info("Screenshot: " + file.string());
  return true;
}

std::optional<WindowPlatform> OpenWindow(const MarivexOptions& options) {
  marivex::WindowOptions windowOptions;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.width = options.windowWidth;
  windowOptions.height = options.windowHeight;
  windowOptions.vsync = options.benchFrames == 0;  // the benchmark measures work, not the display
  std::string error;
  std::optional<WindowPlatform> platform = OpenWindowPlatform(windowOptions, error);
  if (!platform) std::cerr << "marivex: " << error << "\n";
  return platform;
}

class WindowLoop {
 public:
  WindowLoop(const MarivexOptions& options, WindowPlatform& platform, ScreensGame& session,
             marivex::SdlAudioSystem& audio)
      : options_(options),
        platform_(platform),
        session_(session),
        audio_(audio),
        feed_(session.host().input()),
        pump_(platform.window->handle(), feed_),
        bridge_(feed_) {
    platform_.ui->SetAtlas(session_.session().ui().atlas());
    session_.session().ui().ReleaseAtlasPixels();
    // Typed text and the input method's compositions go to the UI's focused text field, and
    // the field turns the window's text input on and off.
    ui::UiCanvas& canvas = session_.session().ui().canvas();
    pump_.SetTextInputSink(&canvas);
    canvas.SetTextInputHost(&textInput_);
  }
  ~WindowLoop() {
    session_.session().ui().canvas().SetTextInputHost(nullptr);
    pump_.SetTextInputSink(nullptr);
  }
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  int Run(std::optional<marivex::ScriptRunner> script) {
    script_ = std::move(script);
    const bool benching = options_.benchFrames > 0;
    const int frameLimit = benching ? options_.benchFrames + kBenchSpareFrames : options_.frames;
    BenchClock::time_point last = BenchClock::now();
    for (int frame = 0; !quit_ && (frameLimit == 0 || frame < frameLimit); ++frame) {
      const BenchClock::time_point start = BenchClock::now();
      const float wall = std::chrono::duration<float>(start - last).count();
      last = start;
      const float seconds = options_.fixedDt > 0 ? options_.fixedDt : (frame == 0 ? 0.0f : wall);
      OneFrame(seconds);
      if (frame == 0) {
        bench_.firstFrameMs = MillisecondsSinceProcessStart();
        // The picture is up; the wait for a sound device no longer holds it back.
        audio_.Open();
        last = BenchClock::now();
      }
      ++bench_.rendered;
      if (benching && frame > 0 && Observe(MillisecondsSince(start))) {
        TimeClearFrames(platform_, ClearFramesPerBlock(), bench_.clearFrames);
        last = BenchClock::now();  // the game does not see the time the clear frames took
      }
      if (benching && bench_.restartToHomeMs >= 0.0) break;
    }
    if (!options_.screenshot.empty() && !shotTaken_) Save(options_.screenshot);
    if (benching) {
      TimeClearFrames(platform_, ClearFramesWanted() - static_cast<int>(bench_.clearFrames.count()),
                      bench_.clearFrames);
      PrintBench(bench_);
    }
    // A picture that was asked for and not written is a failed run, not a quiet success.
    return screenshotFailed_ ? kExitUsage : 0;
  }

 private:
  // Clear-only frames are timed in short runs between blocks of the game's frames, so that both
  // are measured under the same load of the machine.
  static constexpr int kBenchBlockFrames = 100;
  // Frames allowed beside the timed ones: loading, home, game over with its coins and the
  // restart, at a few milliseconds each.
  static constexpr int kBenchSpareFrames = 60000;
  int ClearFramesWanted() const { return std::max(60, options_.benchFrames / 4); }
  int ClearFramesPerBlock() const {
    const int blocks = std::max(1, (options_.benchFrames - 1) / kBenchBlockFrames);
    return (ClearFramesWanted() + blocks - 1) / blocks;
  }

  // Follows the faces the frame showed: the frame's time counts when it showed a run in
  // progress; once enough are timed the run ends, and the restart is timed from its loading
  // screen to the home face. True when a block of timed frames is complete.
  bool Observe(double frameMs) {
    const ScreensGame::Face face = session_.CurrentFace();
    if (face == ScreensGame::Face::Home && bench_.homeReadyMs < 0.0)
      bench_.homeReadyMs = MillisecondsSinceProcessStart();
    if (restarting_) {
      if (face == ScreensGame::Face::Loading && !restartLoadingSeen_) {
        restartLoadingSeen_ = true;
        restartLoading_ = BenchClock::now();
      } else if (face == ScreensGame::Face::Home && restartLoadingSeen_) {
        bench_.restartToHomeMs = MillisecondsSince(restartLoading_);
      }
      return false;
    }
    if (face != ScreensGame::Face::Playing) return false;
    bench_.frames.Add(frameMs);
    const auto timed = static_cast<int>(bench_.frames.count());
    if (timed >= options_.benchFrames) {
      restarting_ = true;
      // The benchmark's picture is of the run it timed, not of the home face after it.
      if (!options_.screenshot.empty()) Save(options_.screenshot);
      shotTaken_ = true;
      session_.EndRun();
      return false;
    }
    return timed % kBenchBlockFrames == 0;
  }

  void OneFrame(float seconds) {
    pump_.Poll(events_);
    quit_ = quit_ || events_.quit;
    if (script_) {
      script_->Step(seconds, bridge_);
      quit_ = quit_ || bridge_.quit;
    }
    session_.Frame(seconds, options_.benchFrames > 0 || options_.autoplay || bridge_.autoplay);
    Render();
    HandleKeys(events_.keys);
    HandleKeys(bridge_.keys);
    // A script's typing goes the keyboard's way, through the window's event queue.
    for (const std::string& text : bridge_.typed) PushTextInput(text);
    bridge_.typed.clear();
    for (const std::string& path : bridge_.screenshots) Save(path);
    bridge_.keys.clear();
    bridge_.screenshots.clear();
    platform_.window->Present();
    // The software renderer draws on its own threads: a benchmark frame ends when they are done.
    if (options_.benchFrames > 0) platform_.backend->WaitUntilDrawn();
  }

  void Render() {
    marivex::GlRenderBackend& backend = *platform_.backend;
    backend.SetViewport(platform_.window->drawableSize(), platform_.window->size());
    const WindowFrame::Drawn drawn = platform_.frame->Draw(
        session_.host(), session_.session().ui(),
        session_.session().screens().manager().PopupDimLayer(), platform_.window->drawableSize());
    bench_.maxDrawCalls = std::max(bench_.maxDrawCalls, drawn.drawCalls);
    if (drawn.worldDrawn)
      bench_.maxTriangles = std::max(bench_.maxTriangles, backend.lastFrame().triangles);
  }

  void Save(const std::filesystem::path& file) {
    if (!SaveScreenshot(file, platform_.window->drawableSize())) screenshotFailed_ = true;
  }

  void HandleKeys(const std::vector<marivex::HostKey>& keys) {
    for (const marivex::HostKey key : keys) {
      switch (key) {
        case marivex::HostKey::ToggleFullscreen:
          platform_.window->ToggleFullscreen();
          break;
        case marivex::HostKey::Screenshot:
          Save(marivex::NewScreenshotPath(marivex::device::DataFolder()));
          break;
        case marivex::HostKey::Escape:
          quit_ = true;
          break;
      }
    }
  }

  const MarivexOptions& options_;
  WindowPlatform& platform_;
  ScreensGame& session_;
  marivex::SdlAudioSystem& audio_;
  marivex::PointerFeed feed_;
  marivex::SdlEventPump pump_;
  marivex::SdlTextInput textInput_;
  ScriptBridge bridge_;
  std::optional<marivex::ScriptRunner> script_;
  marivex::HostEvents events_;
  BenchFigures bench_;
  bool quit_ = false;
  bool shotTaken_ = false;
  bool restarting_ = false;  // the benchmark's run is over and the restart is being timed
  bool restartLoadingSeen_ = false;
  BenchClock::time_point restartLoading_;
  bool screenshotFailed_ = false;
};

// The window's screens: the atlas's pixels go to the GPU, and the window's size lays them out
// and picks the atlas.
ScreensSession::Options ScreensOptionsFor(const MarivexOptions& options) {
  return {true,
          {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)}};
}

// The game beside its window: the application object, the sound's state and the game with its
// screens. All of it is made on a loading thread; the sound device itself opens later, on the
// window's thread, and the screens' pictures go to the GPU there too.
struct LoadedGame {
  LoadedGame(GameContent content, std::uint64_t seed, const ScreensSession::Options& screens,
             std::unique_ptr<ui::UiSystem> ui)
      : game(std::move(content), std::make_unique<FallbackResourceLoader>(ContentRoots()), seed),
        session(game, audio, seed, screens, true, std::move(ui)) {}
  MyGame game;
  marivex::SdlAudioSystem audio{marivex::SdlAudioSystem::Opening::Later};
  ScreensGame session;
};

std::unique_ptr<LoadedGame> LoadGame(const MarivexOptions& options) {
  // The screens' pictures and fonts are read beside the game's content: decoding the atlas is
  // a good part of the time to the first frame.
  const ScreensSession::Options screens = ScreensOptionsFor(options);
  std::future<std::unique_ptr<ui::UiSystem>> uiLoading = std::async(std::launch::async, [screens] {
    auto ui = std::make_unique<ui::UiSystem>();
    std::string error;
    if (!ScreensSession::InitUi(*ui, screens, error)) {
      log::Error(error);
      return std::unique_ptr<ui::UiSystem>();
    }
    return ui;
  });
  std::optional<GameContent> content = LoadContent(ContentOptionsOf(options), "marivex");
  if (!content) return nullptr;
  auto loaded =
      std::make_unique<LoadedGame>(std::move(*content), options.seed, screens, uiLoading.get());
  std::string error;
  if (!loaded->session.Start(error)) {
    std::cerr << "marivex: " << error << "\n";
    return nullptr;
  }
  return loaded;
}

}  // namespace

int RunWindow(const MarivexOptions& options) {
  int status = 0;
  std::optional<marivex::ScriptRunner> script = LoadScript(options.script, status);
  if (status != 0) return status;
  // The game loads while the window and its context open; both take a good part of the time to
  // the first frame.
  std::future<std::unique_ptr<LoadedGame>> loading =
      std::async(std::launch::async, LoadGame, std::cref(options));
  std::optional<WindowPlatform> platform = OpenWindow(options);
  std::unique_ptr<LoadedGame> game = loading.get();
  if (!platform) return kExitNoWindow;
  if (!game) return kExitUsage;
  ApplyRenderLook(game->game.tuning().renderLook, platform->backend->settings());
  WindowLoop loop(options, *platform, game->session, game->audio);
  return loop.Run(std::move(script));
}

}  // namespace marivex
