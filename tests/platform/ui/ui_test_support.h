/*
 * Shared helpers for the UI tests: fixture paths, an atlas and a font library each loaded once per
 * program, and a simulated finger. A gesture converts its canvas point to screen pixels, sets the
 * pointer flags and runs one canvas frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/input.h"
#include "platform/ui/font_library.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"

namespace marivex::ui::testing_ui {

inline std::filesystem::path FixtureFolder() {
  return std::filesystem::path(MARIVEX_TEST_FIXTURES) / "ui";
}

inline const SpriteAtlas& FixtureAtlas() {
  static const SpriteAtlas atlas = [] {
    SpriteAtlas loaded;
    std::string error;
    // EXPECT, because ASSERT cannot be used in a lambda that returns a value.
    EXPECT_TRUE(loaded.Load(FixtureFolder() / "atlas", true, error)) << error;
    return loaded;
  }();
  return atlas;
}

// One font library for a test program: reading the Chinese face is the slow part.
inline FontLibrary& SharedFonts() {
  static FontLibrary* fonts = [] {
    auto* library = new FontLibrary(1024);
    std::string error;
    EXPECT_TRUE(library->AddDefaultFaces(error)) << error;
    return library;
  }();
  return *fonts;
}

// A finger on a canvas: frames with the pointer held, moved and lifted at canvas points.
class Finger {
 public:
  Finger(UiCanvas& canvas, float frameSeconds = 1.0f / 60.0f)
      : canvas_(&canvas), frameSeconds_(frameSeconds) {
    pointer_.screenWidth = canvas.screenSize().x;
    pointer_.screenHeight = canvas.screenSize().y;
  }

  // EndFrame comes after Update so that the canvas sees this frame's flags first; nothing else in
  // this class resets `pressed` or `released`.
  void Frame() {
    canvas_->Update(frameSeconds_, pointer_);
    pointer_.EndFrame();
  }
  void Down(glm::vec2 canvasPoint) {
    MoveTo(canvasPoint);
    pointer_.held = pointer_.pressed = true;
    Frame();
  }
  void Move(glm::vec2 canvasPoint) {
    MoveTo(canvasPoint);
    Frame();
  }
  void Up() {
    pointer_.held = false;
    pointer_.released = true;
    Frame();
  }
  void Tap(glm::vec2 canvasPoint) {
    Down(canvasPoint);
    Up();
  }
  // Holds still for `seconds` of frames.
  void Hold(float seconds) {
    // The small slack keeps float rounding from adding a frame: 0.5 seconds at 1/60 runs 30
    // frames, not 31.
    for (float t = 0; t < seconds - 1e-4f; t += frameSeconds_) Frame();
  }

 private:
  void MoveTo(glm::vec2 canvasPoint) {
    const glm::vec2 screen = canvas_->CanvasToScreen(canvasPoint);
    pointer_.x = screen.x;
    pointer_.y = screen.y;
  }

  UiCanvas* canvas_;
  float frameSeconds_;
  PointerInput pointer_;
};

}  // namespace marivex::ui::testing_ui
