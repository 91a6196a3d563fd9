// marivex: the game in a window (SDL2, OpenGL, SDL_mixer), or headless with --headless.
//
// [SECTION] index
//   options and content ........ Options, ParseOptions, FallbackResourceLoader, GameContent
//   the session ................ Session: the run host, the taps that start and restart runs
//   scripts ..................... ScriptBridge: an input script fed through the real input path
//   the window .................. RunWindow: events, frames, overlay, screenshots, benchmark
//   headless .................... RunHeadless

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/files/file_resource_loader.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_render_backend.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/sdl/frame_timing.h"
#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_text_renderer.h"
#include "platform/sdl/input_script.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio_system.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "run/autopilot.h"
#include "run/content_paths.h"
#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/run_director.h"
#include "run/run_host.h"
#include "run/run_tuning.h"
#include "run/world.h"

namespace {

using Clock = std::chrono::steady_clock;
using marivex::RunDirector;

// Taken while the program is loaded, before main.
const Clock::time_point kLoaded = Clock::now();

constexpr int kNoWindow = 1;
constexpr int kUsageError = 2;
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr int kHeadlessDefaultFrames = 3600;  // a minute of play when nothing else ends it
constexpr float kGameOverTapDelay = 0.6f;     // seconds before a click on game over counts
constexpr int kRevivesPerRunWhenBenched = 2;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `value` to `decimals` places, for figures meant to be read.
double Rounded(double value, int decimals = 3) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Milliseconds since the kernel started this process (the start of "first frame within N ms"),
// to the clock tick; since the program was loaded where /proc cannot tell.
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const std::size_t afterName = text.rfind(')');
  timespec now{};
  if (afterName == std::string::npos || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return MillisecondsSince(kLoaded);
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return MillisecondsSince(kLoaded);
  const double startMs = 1000.0 * static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6;
  return std::max(nowMs - startMs, MillisecondsSince(kLoaded));
}

// ------------------------------------------------------------------ options and content

struct Options {
  std::uint64_t seed = 1;
  std::string dataDir;
  std::string content;
  std::string lang;
  float fixedDt = 0;  // seconds per frame; 0 follows the wall clock
  std::string script;
  std::string screenshot;
  int frames = 0;  // 0: until the window closes or the script quits
  bool headless = false;
  bool fullscreen = false;
  int benchFrames = 0;
};

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Marivex: roll the numbered ball down the road."};
  app.add_option("--seed", options.seed, "seed of the game's random draws (replays a run)");
  app.add_option("--data-dir", options.dataDir, "folder of the player's progress and screenshots");
  app.add_option("--content", options.content, "folder of the game's authored content");
  app.add_option("--lang", options.lang, "language as a locale (\"ru\", \"zh_CN\", ...)");
  app.add_option("--fixed-dt", options.fixedDt, "seconds per frame instead of the wall clock")
      ->check(CLI::Range(0.001f, 0.2f));
  app.add_option("--script", options.script, "timed input script to play");
  app.add_option("--screenshot", options.screenshot, "PNG of the last frame drawn");
  app.add_option("--frames", options.frames, "frames to play, then stop")
      ->check(CLI::PositiveNumber);
  app.add_flag("--headless", options.headless, "play with no window, sound or GPU");
  app.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
  app.add_option("--bench-frames", options.benchFrames,
                 "render N frames of an autopiloted run and print the timings as JSON")
      ->check(CLI::PositiveNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUsageError;
  }
  if (options.headless && (!options.screenshot.empty() || options.benchFrames > 0)) {
    std::cerr << "marivex: --screenshot and --bench-frames draw pictures and need the window\n";
    return kUsageError;
  }
  return std::nullopt;
}

// Content from files; what no file answers yet comes from the placeholder loader, so a resource
// still missing from the content shows as a plain cube or a tone instead of stopping the game.
// A path the files lack is asked of them (and logged) once, not at every placement.
class FallbackResourceLoader : public marivex::ResourceLoader {
 public:
  explicit FallbackResourceLoader(std::vector<std::filesystem::path> roots)
      : files_(std::move(roots)) {}

  marivex::TexturePtr LoadTexture(std::string_view path) override {
    return Load(path, &marivex::ResourceLoader::LoadTexture);
  }
  marivex::MeshPtr LoadMesh(std::string_view path) override {
    return Load(path, &marivex::ResourceLoader::LoadMesh);
  }
  marivex::MaterialPtr LoadMaterial(std::string_view path) override {
    return Load(path, &marivex::ResourceLoader::LoadMaterial);
  }
  std::shared_ptr<const marivex::NodeTemplate> LoadTemplate(std::string_view path) override {
    return Load(path, &marivex::ResourceLoader::LoadTemplate);
  }
  marivex::AudioClipPtr LoadAudioClip(std::string_view path) override {
    return Load(path, &marivex::ResourceLoader::LoadAudioClip);
  }

 private:
  template <class Pointer>
  Pointer Load(std::string_view path, Pointer (marivex::ResourceLoader::*load)(std::string_view)) {
    const std::string key = std::to_string(typeid(Pointer).hash_code()) + ":" + std::string(path);
    if (!lacking_.contains(key)) {
      if (Pointer found = (files_.*load)(path)) return found;
      lacking_.insert(key);
    }
    return (placeholders_.*load)(path);
  }

  marivex::FileResourceLoader files_;
  marivex::HeadlessResourceLoader placeholders_;
  std::set<std::string> lacking_;  // kind and path of what the files do not have
};

std::vector<std::filesystem::path> ContentRoots() {
  std::vector<std::filesystem::path> roots = {marivex::ContentRoot()};
#ifdef MARIVEX_GENERATED_DIR
  roots.emplace_back(MARIVEX_GENERATED_DIR);
#endif
  return roots;
}

// What a game process reads once: the database, the run tuning and the progress store.
struct GameContent {
  std::shared_ptr<const marivex::GameDB> db;
  marivex::RunTuning tuning;
  std::unique_ptr<marivex::KeyValueStore> store;
};

std::optional<GameContent> LoadContent(const Options& options) {
  marivex::device::DeviceSettings settings;
  settings.dataDirOverride = options.dataDir;
  settings.languageOverride = options.lang;
  marivex::device::Configure(settings);
  if (!options.content.empty()) marivex::SetContentRoot(options.content);
  GameContent content;
  content.db = marivex::LoadGameDBOrExit(marivex::ContentRoot());
  try {
    content.tuning = marivex::LoadRunTuning(marivex::ContentRoot() / "scenes" / "main.json");
  } catch (const marivex::TuningError& error) {
    std::cerr << "marivex: " << error.what() << "\n";
    return std::nullopt;
  }
  content.store = marivex::OpenSqliteStore(marivex::device::DataFolder());
  return content;
}

// ------------------------------------------------------------------ the session

// The game around the run until the screens exist: a tap or click starts the run (and moves
// the tutorial on); on game over a click revives while lives are left, else pays and restarts.
class Session {
 public:
  Session(GameContent& content, marivex::ResourceLoader& loader, marivex::AudioSystem& audio,
          std::uint64_t seed)
      : host_(Services(content, loader, audio, seed)), director_(host_), seed_(seed) {}

  marivex::RunHost& host() { return host_; }
  RunDirector& director() { return director_; }

  // A frame of play: the taps of this frame's pointer, then the game.
  void Frame(float seconds) {
    if (director_.phase() == RunDirector::Phase::GameOver) {
      if (gameOverSince_ < 0) gameOverSince_ = host_.loop().clock().realtimeSinceStartup;
    } else {
      gameOverSince_ = -1;
    }
    if (host_.input().pressed) OnTap();
    host_.Frame(seconds);
  }

  // Plays on its own, as the benchmark and a headless run without a script do.
  void Autoplay() {
    switch (director_.phase()) {
      case RunDirector::Phase::Home:
        director_.Tap();
        break;
      case RunDirector::Phase::TutorialStop:
        if (director_.tapLockSeconds() <= 0) director_.Tap();
        break;
      case RunDirector::Phase::GameOver:
        if (autoRevives_ < kRevivesPerRunWhenBenched && director_.CanRevive()) {
          ++autoRevives_;
          director_.Revive();
        } else {
          autoRevives_ = 0;
          director_.FinishRun();
        }
        break;
      case RunDirector::Phase::Playing:
      case RunDirector::Phase::Finished:
        break;
    }
    Pilot().Steer();
  }

 private:
  static marivex::HostServices Services(GameContent& content, marivex::ResourceLoader& loader,
                                        marivex::AudioSystem& audio, std::uint64_t seed) {
    marivex::HostServices services;
    services.store = content.store.get();
    services.loader = &loader;
    services.audio = &audio;
    services.db = content.db.get();
    services.tuning = &content.tuning;
    services.seed = seed;
    return services;
  }

  // The autopilot keeps its eye on rows of one run world, so every world gets a fresh one.
  marivex::Autopilot& Pilot() {
    if (!pilot_ || pilotWorld_ != host_.worldLoads()) {
      pilotWorld_ = host_.worldLoads();
      pilot_.emplace(host_, marivex::Autopilot::Policy::Best, 0.05f,
                     seed_ ^ 0x9e3779b97f4a7c15ull ^ static_cast<std::uint64_t>(pilotWorld_));
    }
    return *pilot_;
  }

  void OnTap() {
    switch (director_.phase()) {
      case RunDirector::Phase::Home:
      case RunDirector::Phase::TutorialStop:
        director_.Tap();
        break;
      case RunDirector::Phase::GameOver: {
        const float waited = host_.loop().clock().realtimeSinceStartup - gameOverSince_;
        if (waited < kGameOverTapDelay) break;  // the finger that was steering at the crash
        if (director_.CanRevive())
          director_.Revive();
        else
          director_.FinishRun();
        break;
      }
      case RunDirector::Phase::Playing:
      case RunDirector::Phase::Finished:
        break;
    }
  }

  marivex::RunHost host_;
  RunDirector director_;
  std::uint64_t seed_;
  std::optional<marivex::Autopilot> pilot_;
  int pilotWorld_ = 0;
  float gameOverSince_ = -1;
  int autoRevives_ = 0;
};

void DrawScenes(marivex::RenderBackend& backend, marivex::RunHost& host) {
  backend.BeginFrame(host.world().camera());
  backend.DrawScene(host.world().nodes());
  backend.DrawScene(host.persistentNodes());
  backend.EndFrame();
}

// ------------------------------------------------------------------ scripts

// Routes a script's actions into the same pointer as real events; keys and pictures wait for
// the window to act on them.
class ScriptBridge : public marivex::ScriptActions {
 public:
  explicit ScriptBridge(marivex::PointerFeed& feed) : feed_(&feed) {}

  void PointerDown(float x, float y) override { feed_->Down(x, y); }
  void PointerMove(float x, float y) override { feed_->Move(x, y); }
  void PointerUp(float x, float y) override { feed_->Up(x, y); }
  void Key(marivex::HostKey key) override { keys.push_back(key); }
  void Screenshot(const std::string& path) override { screenshots.push_back(path); }
  void Quit() override { quit = true; }

  std::vector<marivex::HostKey> keys;
  std::vector<std::string> screenshots;
  bool quit = false;

 private:
  marivex::PointerFeed* feed_;
};

std::optional<marivex::ScriptRunner> LoadScript(const std::string& file, int& status) {
  if (file.empty()) return std::nullopt;
  marivex::ScriptParse parse = marivex::LoadInputScript(file);
  if (!parse.ok()) {
    std::cerr << "marivex: script " << file << ": " << parse.error << "\n";
    status = kUsageError;
    return std::nullopt;
  }
  return marivex::ScriptRunner(std::move(parse.commands));
}

// ------------------------------------------------------------------ the window

std::string LivesText(int lives) {
  std::string text = "Lives ";
  for (int i = 0; i < lives; ++i) text += "\u25CF";  // a filled circle per life
  return lives > 0 ? text : "Lives 0";
}

const char* HintFor(RunDirector::Phase phase, bool canRevive) {
  switch (phase) {
    case RunDirector::Phase::Home:
      return "Tap to roll";
    case RunDirector::Phase::TutorialStop:
      return "Drag to steer - tap to go on";
    case RunDirector::Phase::GameOver:
      return canRevive ? "Click to go on" : "Click to play again";
    case RunDirector::Phase::Playing:
    case RunDirector::Phase::Finished:
      return nullptr;
  }
  return nullptr;
}

// The size at which a line fits `room` pixels across, never above the size it would have.
float FittedSize(marivex::GlTextRenderer& text, std::string_view line, float size, float room) {
  const float width = text.Measure(line, size);
  return width > room ? size * room / width : size;
}

void DrawOverlay(marivex::GlTextRenderer& text, Session& session, glm::ivec2 window) {
  const marivex::PlayerController& ball = session.host().world().player();
  const float width = static_cast<float>(window.x);
  const float height = static_cast<float>(window.y);
  const float size = std::max(18.0f, height * 0.036f);
  const glm::vec4 white(1.0f);
  text.DrawShadowed("Score " + std::to_string(ball.score), {size * 0.6f, size * 0.5f}, size, white);
  text.DrawShadowed(LivesText(ball.life), {width - size * 0.6f, size * 0.5f}, size, white,
                    marivex::TextAlign::Right);
  if (const char* hint = HintFor(session.director().phase(), session.director().CanRevive())) {
    text.DrawShadowed(hint, {width * 0.5f, height * 0.78f},
                      FittedSize(text, hint, size * 1.2f, width * 0.92f), white,
                      marivex::TextAlign::Center);
  }
}

void SaveScreenshot(const std::filesystem::path& file, glm::ivec2 drawable) {
  std::string error;
  if (marivex::WritePng(file, marivex::ReadFramebuffer(drawable.x, drawable.y), error))
    marivex::log::Info("Screenshot: " + file.string());
  else
    marivex::log::Error(error);
}

// Everything the window needs beside the game, opened in the order that gets a picture up
// soonest.
struct WindowPlatform {
  std::unique_ptr<marivex::SdlWindow> window;
  std::unique_ptr<marivex::GlRenderBackend> backend;
};

std::optional<WindowPlatform> OpenWindow(const Options& options) {
  WindowPlatform platform;
  std::string error;
  marivex::WindowOptions windowOptions;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.vsync = options.benchFrames == 0;  // the benchmark measures work, not the display
  platform.window = marivex::SdlWindow::Open(windowOptions, error);
  if (platform.window) platform.backend = marivex::GlRenderBackend::Create(error);
  if (!platform.window || !platform.backend) {
    std::cerr << "marivex: " << error << "\n";
    return std::nullopt;
  }
  return platform;
}

struct BenchFigures {
  int rendered = 0;
  marivex::FrameTimes frames;  // the first one, which uploads everything, is timed on its own
  marivex::FrameTimes clearFrames;
  int maxDrawCalls = 0;
  std::int64_t maxTriangles = 0;
  double firstFrameMs = 0;
};

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void PrintBench(const BenchFigures& bench) {
  nlohmann::ordered_json figures;
  figures["frames"] = bench.rendered;
  figures["median_ms"] = Rounded(bench.frames.Median());
  figures["p99_ms"] = Rounded(bench.frames.Percentile(0.99));
  figures["clear_median_ms"] = Rounded(bench.clearFrames.Median());
  figures["draw_calls"] = bench.maxDrawCalls;
  figures["triangles"] = bench.maxTriangles;
  figures["first_frame_ms"] = Rounded(bench.firstFrameMs, 1);
  figures["peak_rss_mib"] = Rounded(PeakResidentMiB(), 1);
  std::cout << figures.dump() << "\n";
}

// Frames that only clear the screen and show it, timed the same way as the game's frames.
void TimeClearFrames(WindowPlatform& platform, int count, marivex::FrameTimes& times) {
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    platform.backend->ClearOnly();
    platform.window->Present();
    platform.backend->WaitUntilDrawn();
    times.Add(MillisecondsSince(start));
  }
}

class WindowLoop {
 public:
  WindowLoop(const Options& options, WindowPlatform& platform, Session& session,
             marivex::SdlAudioSystem& audio)
      : options_(options),
        platform_(platform),
        session_(session),
        audio_(audio),
        feed_(session.host().input()),
        pump_(platform.window->handle(), feed_),
        bridge_(feed_) {}

  int Run(std::optional<marivex::ScriptRunner> script) {
    script_ = std::move(script);
    const int frameLimit = options_.benchFrames > 0 ? options_.benchFrames : options_.frames;
    Clock::time_point last = Clock::now();
    for (int frame = 0; !quit_ && (frameLimit == 0 || frame < frameLimit); ++frame) {
      const Clock::time_point start = Clock::now();
      const float wall = std::chrono::duration<float>(start - last).count();
      last = start;
      const float seconds = options_.fixedDt > 0 ? options_.fixedDt : (frame == 0 ? 0.0f : wall);
      OneFrame(seconds);
      if (frame == 0) {
        bench_.firstFrameMs = MillisecondsSinceProcessStart();
        // The picture is up; the wait for a sound device no longer holds it back.
        audio_.Open();
        last = Clock::now();
      }
      if (frame > 0) bench_.frames.Add(MillisecondsSince(start));
      ++bench_.rendered;
      if (options_.benchFrames > 0 && (frame + 1) % kBenchBlockFrames == 0 &&
          frame + 1 < frameLimit) {
        TimeClearFrames(platform_, ClearFramesPerBlock(), bench_.clearFrames);
        last = Clock::now();  // the game does not see the time the clear frames took
      }
    }
    if (!options_.screenshot.empty())
      SaveScreenshot(options_.screenshot, platform_.window->drawableSize());
    if (options_.benchFrames > 0) {
      TimeClearFrames(platform_, ClearFramesWanted() - static_cast<int>(bench_.clearFrames.count()),
                      bench_.clearFrames);
      PrintBench(bench_);
    }
    return 0;
  }

 private:
  // Clear-only frames are timed in short runs between blocks of the game's frames, so that both
  // are measured under the same load of the machine.
  static constexpr int kBenchBlockFrames = 100;
  int ClearFramesWanted() const { return std::max(60, options_.benchFrames / 4); }
  int ClearFramesPerBlock() const {
    const int blocks = std::max(1, (options_.benchFrames - 1) / kBenchBlockFrames);
    return (ClearFramesWanted() + blocks - 1) / blocks;
  }

  void OneFrame(float seconds) {
    pump_.Poll(events_);
    quit_ = quit_ || events_.quit;
    if (script_) {
      script_->Step(seconds, bridge_);
      quit_ = quit_ || bridge_.quit;
    }
    if (options_.benchFrames > 0) session_.Autoplay();
    session_.Frame(seconds);
    Render();
    HandleKeys(events_.keys);
    HandleKeys(bridge_.keys);
    for (const std::string& path : bridge_.screenshots)
      SaveScreenshot(path, platform_.window->drawableSize());
    bridge_.keys.clear();
    bridge_.screenshots.clear();
    platform_.window->Present();
    // The software renderer draws on its own threads: a benchmark frame ends when they are done.
    if (options_.benchFrames > 0) platform_.backend->WaitUntilDrawn();
  }

  void Render() {
    marivex::GlRenderBackend& backend = *platform_.backend;
    backend.SetViewport(platform_.window->drawableSize(), platform_.window->size());
    DrawOverlay(backend.text(), session_, platform_.window->size());
    DrawScenes(backend, session_.host());
    bench_.maxDrawCalls = std::max(bench_.maxDrawCalls, backend.lastFrame().drawCalls);
    bench_.maxTriangles = std::max(bench_.maxTriangles, backend.lastFrame().triangles);
  }

  void HandleKeys(const std::vector<marivex::HostKey>& keys) {
    for (const marivex::HostKey key : keys) {
      switch (key) {
        case marivex::HostKey::ToggleFullscreen:
          platform_.window->ToggleFullscreen();
          break;
        case marivex::HostKey::Screenshot:
          SaveScreenshot(marivex::NewScreenshotPath(marivex::device::DataFolder()),
                         platform_.window->drawableSize());
          break;
        case marivex::HostKey::Escape:
          quit_ = true;
          break;
      }
    }
  }

  const Options& options_;
  WindowPlatform& platform_;
  Session& session_;
  marivex::SdlAudioSystem& audio_;
  marivex::PointerFeed feed_;
  marivex::SdlEventPump pump_;
  ScriptBridge bridge_;
  std::optional<marivex::ScriptRunner> script_;
  marivex::HostEvents events_;
  BenchFigures bench_;
  bool quit_ = false;
};

// The game beside its window: content, resources, the sound's state and the session. All of it
// is made on a loading thread; the sound device itself opens later, on the window's thread.
struct LoadedGame {
  explicit LoadedGame(GameContent loaded) : content(std::move(loaded)), loader(ContentRoots()) {}
  GameContent content;
  FallbackResourceLoader loader;
  marivex::SdlAudioSystem audio{marivex::SdlAudioSystem::Opening::Later};
  std::optional<Session> session;
};

std::unique_ptr<LoadedGame> LoadGame(const Options& options) {
  std::optional<GameContent> content = LoadContent(options);
  if (!content) return nullptr;
  auto game = std::make_unique<LoadedGame>(std::move(*content));
  game->session.emplace(game->content, game->loader, game->audio, options.seed);
  return game;
}

int RunWindow(const Options& options) {
  int status = 0;
  std::optional<marivex::ScriptRunner> script = LoadScript(options.script, status);
  if (status != 0) return status;
  // The game loads while the window and its context open; both take a good part of the time to
  // the first frame.
  std::future<std::unique_ptr<LoadedGame>> loading =
      std::async(std::launch::async, LoadGame, std::cref(options));
  std::optional<WindowPlatform> platform = OpenWindow(options);
  std::unique_ptr<LoadedGame> game = loading.get();
  if (!platform) return kNoWindow;
  if (!game) return kUsageError;
  WindowLoop loop(options, *platform, *game->session, game->audio);
  return loop.Run(std::move(script));
}

// ------------------------------------------------------------------ headless

int RunHeadless(const Options& options) {
  int status = 0;
  std::optional<marivex::ScriptRunner> script = LoadScript(options.script, status);
  if (status != 0) return status;
  std::optional<GameContent> content = LoadContent(options);
  if (!content) return kUsageError;
  FallbackResourceLoader loader(ContentRoots());
  marivex::HeadlessAudioSystem audio;
  marivex::HeadlessRenderBackend backend;
  Session session(*content, loader, audio, options.seed);
  marivex::PointerFeed feed(session.host().input());
  ScriptBridge bridge(feed);
  const float seconds = options.fixedDt > 0 ? options.fixedDt : kHeadlessFrameSeconds;
  const int frames = options.frames > 0 ? options.frames : (script ? 0 : kHeadlessDefaultFrames);
  int frame = 0;
  for (; !bridge.quit && (frames == 0 || frame < frames); ++frame) {
    if (script) {
      if (script->finished()) break;
      script->Step(seconds, bridge);
    } else {
      session.Autoplay();
    }
    if (!bridge.screenshots.empty())
      marivex::log::Info("Screenshots need the window; skipped " + bridge.screenshots.front());
    bridge.screenshots.clear();
    bridge.keys.clear();
    session.Frame(seconds);
    DrawScenes(backend, session.host());
  }
  nlohmann::ordered_json summary;
  summary["frames"] = frame;
  summary["score"] = session.host().world().player().score;
  summary["lives"] = session.host().world().player().life;
  summary["worlds"] = session.host().worldLoads();
  summary["draw_calls"] = backend.lastFrame().drawCalls;
  std::cout << summary.dump() << "\n";
  return 0;
}

// With no display at all there is no window to open: plain play goes headless, and what must
// draw a picture draws it with SDL's offscreen driver.
bool HasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<int> exit = ParseOptions(argc, argv, options)) return *exit;
  const auto folderLock =
      marivex::LockDataFolderOrSay(marivex::device::DataFolderFor(options.dataDir), "marivex");
  if (!folderLock) return marivex::kDataFolderBusyStatus;
  if (options.headless) return RunHeadless(options);
  if (!HasDisplay()) {
    if (options.screenshot.empty() && options.benchFrames == 0) {
      marivex::log::Info("No display: playing headless");
      return RunHeadless(options);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  return RunWindow(options);
}
