#pragma once

#include <vector>

#include <glm/glm.hpp>

// Signed distances (negative inside) from a point to simple shapes, all in pixels, for painting
// anti-aliased shapes with ImageCanvas::PaintShape.
namespace marivex::tools {

float CircleDistance(glm::vec2 point, glm::vec2 centre, float radius);
// A stroke of width 2 * `halfWidth` with round caps from `from` to `to`.
float SegmentDistance(glm::vec2 point, glm::vec2 from, glm::vec2 to, float halfWidth);
// An axis-aligned box with rounded corners; `halfSize` includes the corner radius.
float RoundedBoxDistance(glm::vec2 point, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius);
// Any simple polygon (either winding).
float PolygonDistance(glm::vec2 point, const std::vector<glm::vec2>& corners);
// The corners of a star with `points` tips, the first tip straight up (towards -y).
std::vector<glm::vec2> StarCorners(glm::vec2 centre, float outerRadius, float innerRadius,
                                   int points);

}  // namespace marivex::tools
