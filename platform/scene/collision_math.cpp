#include "platform/scene/collision_math.h"

#include <algorithm>
#include <cmath>

namespace marivex::collision {

namespace {

// Enough halvings of a third to pin the closest moment of a sweep to well under a millionth of
// its length.
constexpr int kSearchIterations = 48;

// Whether the segment from `from` to `to` meets the box [-extents, extents] (slab test).
bool SegmentMeetsBox(glm::vec3 from, glm::vec3 to, glm::vec3 extents) {
  const glm::vec3 direction = to - from;
  float enter = 0.0f;
  float leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float start = from[axis];
    const float step = direction[axis];
    if (std::abs(step) < 1e-12f) {
      if (start < -extents[axis] || start > extents[axis]) return false;
      continue;
    }
    float t0 = (-extents[axis] - start) / step;
    float t1 = (extents[axis] - start) / step;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

float SquaredDistanceToBox(glm::vec3 point, glm::vec3 halfExtents) {
  const glm::vec3 outside = glm::max(glm::abs(point) - halfExtents, glm::vec3(0.0f));
  return glm::dot(outside, outside);
}

bool SweptSphereTouchesBox(glm::vec3 from, glm::vec3 to, float radius, glm::vec3 halfExtents) {
  const float radiusSquared = radius * radius;
  if (SquaredDistanceToBox(from, halfExtents) <= radiusSquared) return true;
  if (SquaredDistanceToBox(to, halfExtents) <= radiusSquared) return true;
  // The box grown by the radius on every side holds the rounded box the sphere's centre must
  // enter; missing it settles most pairs at once.
  if (!SegmentMeetsBox(from, to, halfExtents + glm::vec3(radius))) return false;
  // Near the corners the grown box is larger than the rounded one. The distance from a point
  // moving on a line to a box is convex in time, so a ternary search finds the closest moment.
  float low = 0.0f;
  float high = 1.0f;
  const glm::vec3 direction = to - from;
  for (int i = 0; i < kSearchIterations; ++i) {
    const float a = low + (high - low) / 3.0f;
    const float b = high - (high - low) / 3.0f;
    if (SquaredDistanceToBox(from + direction * a, halfExtents) <
        SquaredDistanceToBox(from + direction * b, halfExtents)) {
      high = b;
    } else {
      low = a;
    }
  }
  return SquaredDistanceToBox(from + direction * ((low + high) * 0.5f), halfExtents) <=
         radiusSquared;
}

bool SegmentComesWithin(glm::vec3 from, glm::vec3 to, float radius) {
  const glm::vec3 direction = to - from;
  const float lengthSquared = glm::dot(direction, direction);
  float t = 0.0f;
  if (lengthSquared > 0.0f) t = std::clamp(-glm::dot(from, direction) / lengthSquared, 0.0f, 1.0f);
  const glm::vec3 closest = from + direction * t;
  return glm::dot(closest, closest) <= radius * radius;
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  const glm::mat3 axesA = glm::mat3_cast(a.rotation);
  const glm::mat3 axesB = glm::mat3_cast(b.rotation);
  const glm::vec3 offset = b.center - a.center;

  // Projects both boxes on `axis` and tells whether the projections are apart.
  auto separated = [&](glm::vec3 axis) {
    const float length = glm::length(axis);
    if (length < 1e-6f) return false;  // parallel edges give no axis of their own
    axis /= length;
    float reachA = 0.0f;
    float reachB = 0.0f;
    for (int i = 0; i < 3; ++i) {
      reachA += a.halfExtents[i] * std::abs(glm::dot(axesA[i], axis));
      reachB += b.halfExtents[i] * std::abs(glm::dot(axesB[i], axis));
    }
    return std::abs(glm::dot(offset, axis)) > reachA + reachB;
  };

  for (int i = 0; i < 3; ++i) {
    if (separated(axesA[i]) || separated(axesB[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separated(glm::cross(axesA[i], axesB[j]))) return false;
    }
  }
  return true;
}

}  // namespace marivex::collision
