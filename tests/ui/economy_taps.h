#pragma once

#include <glm/glm.hpp>

#include "screens_rig.h"

namespace marivex::testing_screens {

// A tap near the lower-left corner of a popup's backdrop, beside its card.
inline void TapBackdrop(ScreensRig& rig, const ui::UiObject& backdrop) {
  rig.canvas().Layout();
  const ui::Rect rect = backdrop.LocalRect();
  const glm::vec2 screen =
      rig.canvas().CanvasToScreen(backdrop.TransformPoint(rect.min + glm::vec2(20.0f, 20.0f)));
  PointerInput& pointer = rig.host().input();
  pointer.x = screen.x;
  pointer.y = screen.y;
  pointer.held = pointer.pressed = true;
  rig.Frames(1);
  pointer.held = false;
  pointer.released = true;
  rig.Frames(1);
}

}  // namespace marivex::testing_screens
