#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/frame_timing.h"
#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/ui_draw_list.h"

namespace marivex {

class RunHost;
namespace ui {
class UiObject;
class UiSystem;
}  // namespace ui

// One picture of the game in its window: the run world, then the screens over it.
class WindowFrame {
 public:
  struct Drawn {
    int drawCalls = 0;
    bool worldDrawn = false;
    bool backdropKept = false;
  };

  WindowFrame(GlRenderBackend& backend, GlUiPass& screens) : backend_(backend), screens_(screens) {}

  bool Init(std::string& /*error*/) { return true; }

  // Draws the frame into the window of `drawable` pixels.
  Drawn Draw(RunHost& host, ui::UiSystem& ui, const ui::UiObject* dimLayer, glm::ivec2 drawable);

 private:
  GlRenderBackend& backend_;
  GlUiPass& screens_;
};

// Everything the window needs beside the game, opened in the order that gets a picture up
// soonest.
struct WindowPlatform {
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderBackend> backend;
  std::unique_ptr<GlUiPass> ui;  // the screens, drawn over the run
  std::unique_ptr<WindowFrame> frame;
};

// Null with `error` saying why when no window, context or shader can be had.
std::optional<WindowPlatform> OpenWindowPlatform(const WindowOptions& options, std::string& error);

// Frames that only clear the screen and show it, timed the same way as the game's frames: the
// baseline of the frame benchmarks.
void TimeClearFrames(WindowPlatform& platform, int count, FrameTimes& times);

}  // namespace marivex
