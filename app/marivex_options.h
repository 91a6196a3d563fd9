#pragma once

#include <cstdint>
#include <string>

#include "app/game_content.h"

namespace marivex {

inline constexpr int kExitNoWindow = 1;
inline constexpr int kExitUsage = 2;

// The command line of `marivex`.
struct MarivexOptions {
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
  int windowWidth = 540;  // pixels; the screens are laid out for the window's size
  int windowHeight = 960;
  int benchFrames = 0;
  bool autoplay = false;  // the game's own pilot taps and steers through the screens
  bool checkContent = false;
  SettingsOverrides settings;
};

inline ContentOptions ContentOptionsOf(const MarivexOptions& options) {
  return {options.dataDir, options.content, options.lang, options.settings};
}

}  // namespace marivex
