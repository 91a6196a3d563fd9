/*
 * Finds a point's distance to a shape's edge by measuring to the nearest point of a core (centre,
 * segment, inner box or outline), then subtracting a radius or choosing a sign; StarCorners builds
 * an outline PolygonDistance can take.
 */
#include "tools/shape_distance.h"

#include <algorithm>
#include <cmath>

namespace marivex::tools {

float CircleDistance(glm::vec2 point, glm::vec2 centre, float radius) {
  return glm::length(point - centre) - radius;
}

float SegmentDistance(glm::vec2 point, glm::vec2 from, glm::vec2 to, float halfWidth) {
  const glm::vec2 along = to - from;
  const float lengthSquared = glm::dot(along, along);
  // Where the point projects onto the stroke, 0 at `from` and 1 at `to`; the clamp makes the round
  // caps. A zero-length stroke takes 0 and becomes a dot.
  const float t =
      lengthSquared > 0 ? std::clamp(glm::dot(point - from, along) / lengthSquared, 0.0f, 1.0f) : 0;
  return glm::length(point - (from + along * t)) - halfWidth;
}

float RoundedBoxDistance(glm::vec2 point, glm::vec2 centre, glm::vec2 halfSize,
                         float cornerRadius) {
  // Offset from the box shrunk by the radius. With halfSize (10, 6) and radius 2, an offset of
  // (11, 8) gives q = (3, 4), length 5, distance 3; the centre gives (-8, -4) and -6.
  const glm::vec2 q = glm::abs(point - centre) - halfSize + glm::vec2(cornerRadius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
         cornerRadius;
}

float PolygonDistance(glm::vec2 point, const std::vector<glm::vec2>& corners) {
  const std::size_t count = corners.size();
  if (count < 3) return 1e9f;
  float nearestSquared = 1e18f;
  bool inside = false;
  for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
    const glm::vec2 a = corners[j];
    const glm::vec2 b = corners[i];
    const glm::vec2 edge = b - a;
    const glm::vec2 toPoint = point - a;
    const float t = std::clamp(glm::dot(toPoint, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    const glm::vec2 offset = toPoint - edge * t;
    nearestSquared = std::min(nearestSquared, glm::dot(offset, offset));
    // Even-odd crossing test along +x.
    if ((a.y > point.y) != (b.y > point.y) &&
        point.x < a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
      // An odd number of crossings means inside. A horizontal edge fails the first test, so the
      // division never meets a zero height.
      inside = !inside;
    }
  }
  const float distance = std::sqrt(nearestSquared);
  return inside ? -distance : distance;
}

std::vector<glm::vec2> StarCorners(glm::vec2 centre, float outerRadius, float innerRadius,
                                   int points) {
  std::vector<glm::vec2> corners;
  // Half the angle between tips: 5 points give 36 degrees and 10 corners.
  const float step = 3.14159265f / static_cast<float>(points);
  for (int i = 0; i < points * 2; ++i) {
    const float radius = (i % 2 == 0) ? outerRadius : innerRadius;
    const float angle = -3.14159265f / 2.0f + step * static_cast<float>(i);
    corners.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return corners;
}

}  // namespace marivex::tools
