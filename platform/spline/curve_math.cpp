/*
 * Builds smooth curve segments through points and carries an orientation along them.
 * CentripetalSegment turns four points into one cubic, and ContinueTurn can supply a neighbour
 * beyond an end. UnitTangent gives a direction, and TransportUp moves an up vector from sample to
 * sample, relying on PerpendicularUp and, when that finds no usable direction, InitialUp. The
 * functions keep no state between calls.
 */
#include "platform/spline/curve_math.h"

#include <algorithm>
#include <cmath>

namespace marivex::curve {

namespace {

// Knot spacing below this (square root of world units) counts as coincident points.
constexpr float kMinKnotSpacing = 1e-4f;
constexpr float kTinySquared = 1e-12f;

// The square root is what makes the curve centripetal: points 4 apart get a spacing of 2. The
// floor keeps coincident points from causing a division by zero.
float KnotSpacing(glm::vec3 from, glm::vec3 to) {
  return std::max(std::sqrt(glm::distance(from, to)), kMinKnotSpacing);
}

// The shortest rotation taking unit vector `from` to unit vector `to`; only used for turns below
// a right angle, where it is well conditioned.
glm::quat ShortestArc(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 axis = glm::cross(from, to);
  // Adding 1 to the cosine gives the half-angle quaternion once normalised: at 90 degrees, w and
  // the axis length are both 1 and become about 0.707.
  return glm::normalize(glm::quat(1.0f + glm::dot(from, to), axis.x, axis.y, axis.z));
}

}  // namespace

Cubic CentripetalSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
  const float d01 = KnotSpacing(p0, p1);
  const float d12 = KnotSpacing(p1, p2);
  const float d23 = KnotSpacing(p2, p3);
  const glm::vec3 m1 = (p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12;
  const glm::vec3 m2 = (p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23;
  // m1 and m2 are slopes per unit of knot spacing; multiplying by d12 rescales them to u, which
  // runs from 0 to 1 over this segment.
  const glm::vec3 t1 = m1 * d12;
  const glm::vec3 t2 = m2 * d12;
  return {p1, t1, -3.0f * p1 - 2.0f * t1 + 3.0f * p2 - t2, 2.0f * p1 + t1 - 2.0f * p2 + t2};
}

glm::vec3 ContinueTurn(glm::vec3 end, glm::vec3 lastChord, glm::vec3 previousChord) {
  const glm::vec3 straight = end + lastChord;
  const float lastLength = glm::length(lastChord);
  const float previousLength = glm::length(previousChord);
  if (lastLength * lastLength < kTinySquared || previousLength * previousLength < kTinySquared) {
    return straight;
  }
  const glm::vec3 last = lastChord / lastLength;
  const glm::vec3 previous = previousChord / previousLength;
  if (glm::dot(last, previous) <= 0.0f) return straight;
  // Repeats the last turn at the last chord's length: after chords at 0 and 30 degrees, the added
  // one points at 60.
  return end + ShortestArc(previous, last) * lastChord;
}

glm::vec3 UnitTangent(glm::vec3 derivative, glm::vec3 chord, glm::vec3 fallback) {
  if (glm::dot(derivative, derivative) > kTinySquared) return glm::normalize(derivative);
  if (glm::dot(chord, chord) > kTinySquared) return glm::normalize(chord);
  return fallback;
}

glm::vec3 InitialUp(glm::vec3 tangent) {
  constexpr float kNearlyParallel = 0.999f;
  glm::vec3 reference{0.0f, 1.0f, 0.0f};
  // A curve heading straight up or down: take the up a road pitched from +z would have.
  if (std::abs(tangent.y) > kNearlyParallel) reference = {0.0f, 0.0f, tangent.y > 0 ? -1.0f : 1.0f};
  return glm::normalize(reference - glm::dot(reference, tangent) * tangent);
}

glm::vec3 PerpendicularUp(glm::vec3 up, glm::vec3 tangent) {
  const glm::vec3 flat = up - glm::dot(up, tangent) * tangent;
  if (glm::dot(flat, flat) < 1e-8f) return InitialUp(tangent);
  return glm::normalize(flat);
}

glm::vec3 TransportUp(glm::vec3 up, glm::vec3 fromPosition, glm::vec3 fromTangent,
                      glm::vec3 toPosition, glm::vec3 toTangent) {
  glm::vec3 reflectedUp = up;
  glm::vec3 reflectedTangent = fromTangent;
  const glm::vec3 step = toPosition - fromPosition;
  const float stepSquared = glm::dot(step, step);
  if (stepSquared > kTinySquared) {
    // Mirrors both vectors in the plane midway between the positions. The second mirroring below
    // takes the reflected tangent onto toTangent, and two mirrorings together make a rotation.
    reflectedUp = up - (2.0f / stepSquared) * glm::dot(step, up) * step;
    reflectedTangent = fromTangent - (2.0f / stepSquared) * glm::dot(step, fromTangent) * step;
  }
  const glm::vec3 turn = toTangent - reflectedTangent;
  const float turnSquared = glm::dot(turn, turn);
  if (turnSquared > kTinySquared) {
    reflectedUp = reflectedUp - (2.0f / turnSquared) * glm::dot(turn, reflectedUp) * turn;
  }
  return PerpendicularUp(reflectedUp, toTangent);
}

float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  // Both arguments carry the same factor of the two lengths, so it cancels. From x to y about z
  // gives plus pi/2, and swapping the vectors gives minus pi/2.
  return std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
}

}  // namespace marivex::curve
