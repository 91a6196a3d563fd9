#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace marivex::collision {

// An oriented box in the world: centre, rotation and half extents in world units.
struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 halfExtents{0.5f};
};

// Squared distance from a point to an axis-aligned box centred on the origin.
float SquaredDistanceToBox(glm::vec3 point, glm::vec3 halfExtents);

// Whether a sphere of `radius` whose centre moves in a straight line from `from` to `to` touches
// an axis-aligned box centred on the origin at any moment (touching counts).
bool SweptSphereTouchesBox(glm::vec3 from, glm::vec3 to, float radius, glm::vec3 halfExtents);

// Whether a point moving in a straight line from `from` to `to` comes within `radius` of the
// origin (two moving spheres, taken in the frame of one of them).
bool SegmentComesWithin(glm::vec3 from, glm::vec3 to, float radius);

// Whether two oriented boxes overlap or touch (separating axes).
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

}  // namespace marivex::collision
