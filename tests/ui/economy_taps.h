#pragma once

#include <glm/glm.hpp>

#include "screens_rig.h"

namespace marivex::testing_screens {

// A tap near the lower-left corner of a popup's backdrop, beside its card.
inline void TapBackdrop(ScreensRig& rig, const ui::UiObject& backdrop) {
  rig.canvas().Layout();
  const ui::Rect rect = backdrop.LocalRect();
  rig.TapPixel(
      rig.canvas().CanvasToScreen(backdrop.TransformPoint(rect.min + glm::vec2(20.0f, 20.0f))));
}

}  // namespace marivex::testing_screens
