#pragma once

namespace marivex {

// The primary pointer (first touch or the left mouse button) as the host saw it this frame, in
// window pixels with y down, and the size of the screen in pixels.
struct PointerInput {
  bool held = false;      // down now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  float x = 0.0f;
  float y = 0.0f;
  float screenWidth = 540.0f;
  float screenHeight = 960.0f;

  // Called by the host after every frame: the edges last one frame only.
  void EndFrame() { pressed = released = false; }
};

}  // namespace marivex
