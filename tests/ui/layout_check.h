#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/ui/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_object.h"

namespace marivex::testing_screens {

// Two boxes cover a common area; boxes that only touch do not.
inline bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  constexpr float kTouch = 1.0f;  // reference units that count as touching, not overlapping
  const glm::vec2 low = glm::max(a.min, b.min);
  const glm::vec2 high = glm::min(a.max(), b.max());
  return high.x - low.x > kTouch && high.y - low.y > kTouch;
}

inline ui::Rect BoxAround(const std::vector<glm::vec2>& points) {
  glm::vec2 low(1e30f), high(-1e30f);
  for (const glm::vec2& point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return {low, high - low};
}

// The box the lines of a text are drawn in on the canvas, not the rectangle they may use.
inline ui::Rect InkBox(const ui::Text& text, ui::FontLibrary& fonts) {
  const ui::TextLayout& layout = text.LaidOut(fonts);
  const ui::Rect& rect = text.object().placedRect();
  std::vector<glm::vec2> corners;
  for (const ui::TextLayout::Line& line : layout.lines) {
    if (line.glyphCount == 0) continue;
    const glm::vec2 pen = layout.glyphs[line.firstGlyph].pen;
    const glm::vec2 low = rect.min + pen - glm::vec2(0.0f, 0.25f * layout.fontSize);
    const glm::vec2 high = rect.min + pen + glm::vec2(line.width, 0.8f * layout.fontSize);
    corners.push_back(text.object().TransformPoint(low));
    corners.push_back(text.object().TransformPoint(high));
  }
  return BoxAround(corners);
}

// "540x960": a test's name for the screen size it lays out.
inline std::string SizeName(const testing::TestParamInfo<glm::vec2>& size) {
  return std::to_string(static_cast<int>(size.param.x)) + "x" +
         std::to_string(static_cast<int>(size.param.y));
}

}  // namespace marivex::testing_screens
