#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/frame_timing.h"
#include "platform/sdl/gl_backdrop.h"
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
//
// Under a popup, the still world and the screens below the popup's dim layer (the dim too) are
// drawn once into a kept picture, which each frame copies with one triangle before the popup
// itself is drawn; a part of the popup that stays still (the glow behind a spinning wheel) joins
// the picture too. The picture is used only while the world, everything drawn into it, the
// window's size and the font atlas are all as they were; anything else draws it again.
// A screen that covers the window with one opaque colour clears to it instead, and nothing under
// it (the world included) is drawn.
class WindowFrame {
 public:
  struct Drawn {
    int drawCalls = 0;
    bool worldDrawn = false;
    bool backdropKept = false;  // the kept picture was copied without being drawn again
  };

  WindowFrame(GlRenderBackend& backend, GlUiPass& screens) : backend_(backend), screens_(screens) {}

  // Needs the window's context to be current; false with `error` when a shader does not build.
  bool Init(std::string& error);

  // Draws the frame into the window of `drawable` pixels; `dimLayer` is the open popup's dim
  // layer (null when no popup is up).
  Drawn Draw(RunHost& host, ui::UiSystem& ui, const ui::UiObject* dimLayer, glm::ivec2 drawable);

 private:
  Drawn DrawDirect(const ui::UiDrawList& list, ui::UiSystem& ui, glm::ivec2 drawable);
  bool KeptFits(const ui::UiDrawList& list, std::size_t under, bool worldSame, glm::ivec2 drawable,
                bool fontsChanged) const;
  // Quads at the start of the list drawn exactly as in the last frame.
  std::size_t StillQuads(const ui::UiDrawList& list);

  // Frames a popup's still part waits before it is drawn into the kept picture, so that what
  // stops for a moment only is not drawn into it again and again.
  static constexpr int kStillFramesToKeep = 10;

  GlRenderBackend& backend_;
  GlUiPass& screens_;
  GlBackdrop backdrop_;
  bool backdropValid_ = false;
  std::vector<ui::UiVertex> keptUnder_;  // the screens' vertices in the kept picture
  std::vector<ui::UiVertex> lastFrame_;  // the screens' vertices of the last frame
  int stillFrames_ = 0;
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
