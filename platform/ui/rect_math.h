#pragma once

#include <glm/glm.hpp>

#include "platform/ui/ui_object.h"

namespace marivex::ui {

// Where a rectangle lands in its parent's rectangle (both around their pivots).
struct Placement {
  Rect localRect;             // the object's rectangle around its own pivot
  glm::vec2 pivotInParent{};  // the pivot in the parent's local space
};

inline Placement PlaceInParent(const RectTransform& rect, const Rect& parentRect) {
  const glm::vec2 anchorLow = parentRect.min + parentRect.size * rect.anchorMin;
  const glm::vec2 anchorHigh = parentRect.min + parentRect.size * rect.anchorMax;
  const glm::vec2 span = anchorHigh - anchorLow;
  Placement placement;
  placement.localRect.size = span + rect.sizeDelta;
  placement.localRect.min = -placement.localRect.size * rect.pivot;
  placement.pivotInParent = anchorLow + span * rect.pivot + rect.anchoredPosition;
  return placement;
}

// The parent-space matrix of an object placed at `pivotInParent`: scale, then turn, then move.
inline glm::mat3 LocalMatrix(const RectTransform& rect, glm::vec2 pivotInParent) {
  const float radians = glm::radians(rect.rotation);
  const float c = glm::cos(radians);
  const float s = glm::sin(radians);
  return glm::mat3(c * rect.localScale.x, s * rect.localScale.x, 0.0f,   // column 0
                   -s * rect.localScale.y, c * rect.localScale.y, 0.0f,  // column 1
                   pivotInParent.x, pivotInParent.y, 1.0f);              // column 2
}

// The upright box around a rectangle carried by `matrix` (turned or not).
inline Rect BoundsOf(const Rect& rect, const glm::mat3& matrix) {
  glm::vec2 low(1e30f), high(-1e30f);
  const glm::vec2 corners[4] = {
      rect.min, rect.max(), {rect.min.x, rect.max().y}, {rect.max().x, rect.min.y}};
  for (const glm::vec2& corner : corners) {
    const glm::vec2 at(matrix * glm::vec3(corner, 1.0f));
    low = glm::min(low, at);
    high = glm::max(high, at);
  }
  return {low, high - low};
}

}  // namespace marivex::ui
