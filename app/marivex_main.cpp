// marivex: the game in a window (SDL2, OpenGL, SDL_mixer), or headless with --headless.

#include <cstdlib>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/headless_host.h"
#include "app/marivex_options.h"
#include "app/window_host.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/storage/data_folder_lock.h"

namespace {

std::optional<int> ParseOptions(int argc, char** argv, marivex::MarivexOptions& options) {
  CLI::App app{"Marivex: roll the numbered ball down the road."};
  app.add_option("--seed", options.seed, "seed of the game's random draws (replays a run)")
      ->check(marivex::command_line::Seed());
  app.add_option("--data-dir", options.dataDir, "folder of the player's progress and screenshots");
  app.add_option("--content", options.content, "folder of the game's authored content");
  marivex::command_line::AddLangOption(app, options.lang);
  app.add_option("--fixed-dt", options.fixedDt, "seconds per frame instead of the wall clock")
      ->check(marivex::command_line::FiniteNumber())
      ->check(CLI::Range(0.001f, 0.2f));
  app.add_option("--script", options.script, "timed input script to play")
      ->check(CLI::ExistingFile);
  app.add_option("--screenshot", options.screenshot, "PNG of the last frame drawn");
  app.add_option("--frames", options.frames, "frames to play, then stop")
      ->check(CLI::PositiveNumber);
  app.add_flag("--headless", options.headless, "play with no window, sound or GPU");
  app.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
  marivex::command_line::AddWindowSizeOption(app, options.windowWidth, options.windowHeight);
  app.add_option("--bench-frames", options.benchFrames,
                 "render N frames of an autopiloted run and print the timings as JSON")
      ->check(CLI::PositiveNumber);
  app.add_flag("--autoplay", options.autoplay,
               "let the game's pilot play through the screens as a person would (a script may "
               "still take pictures)");
  marivex::command_line::AddSettingsOptions(app, options.settings);
  app.add_flag("--check-content", options.checkContent,
               "load every resource of the content and stop at the first broken one (status 2)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : marivex::kExitUsage;
  }
  if (options.headless && (!options.screenshot.empty() || options.benchFrames > 0)) {
    std::cerr << "marivex: --screenshot and --bench-frames draw pictures and need the window\n";
    return marivex::kExitUsage;
  }
  return std::nullopt;
}

// With no display at all there is no window to open: plain play goes headless, and what must
// draw a picture draws it with SDL's offscreen driver.
bool HasDisplay() {
  // A variable counts as soon as it is set. SDL_VIDEODRIVER is included so that a driver the user
  // chose is kept and not replaced by the offscreen one.
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  marivex::MarivexOptions options;
  // Tests whether a status is present, not its value, so the 0 of --help stops the program too.
  if (const std::optional<int> exit = ParseOptions(argc, argv, options)) return *exit;
  if (options.checkContent) return marivex::CheckContent(marivex::ContentOptionsOf(options));
  // The check reads no progress; playing does, and one game at a time owns its data folder.
  const auto folderLock =
      marivex::LockDataFolderOrSay(marivex::device::DataFolderFor(options.dataDir), "marivex");
  // The lock is a local of main, so it is held for the whole game, windowed or headless.
  if (!folderLock) return marivex::kDataFolderBusyStatus;
  if (options.headless) return marivex::RunHeadless(options);
  if (!HasDisplay()) {
    // Nothing here needs a picture, so the headless game will do. With --screenshot or
    // --bench-frames the window path is still taken.
    if (options.screenshot.empty() && options.benchFrames == 0) {
      marivex::log::Info("No display: playing headless");
      return marivex::RunHeadless(options);
    }
    // Has to be set before RunWindow starts SDL, which picks its video driver from this variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  return marivex::RunWindow(options);
}
