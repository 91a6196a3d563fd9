#pragma once

// Curve helpers shared inside platform/spline: the centripetal Catmull-Rom segment, end
// extrapolation and the twist-free transport of an up vector.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace marivex::curve {

// p(u) = a + u * (b + u * (c + u * d)) for u from 0 to 1.
struct Cubic {
  glm::vec3 a{0.0f}, b{0.0f}, c{0.0f}, d{0.0f};

  glm::vec3 Position(float u) const { return a + u * (b + u * (c + u * d)); }
  glm::vec3 Derivative(float u) const { return b + u * (2.0f * c + u * 3.0f * d); }
};

// The segment from p1 to p2 of the centripetal Catmull-Rom curve through p0, p1, p2, p3, written
// in Hermite form so it can be evaluated as one cubic.
Cubic CentripetalSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3);

// A point one chord beyond `end` that keeps turning as `lastChord` (ending at `end`) turned from
// `previousChord`; both chords point the way the curve is extended. Falls back to a straight
// continuation when a chord is degenerate or the turn exceeds a right angle.
glm::vec3 ContinueTurn(glm::vec3 end, glm::vec3 lastChord, glm::vec3 previousChord);

// The unit tangent from a derivative; on a degenerate derivative the chord, else `fallback`.
glm::vec3 UnitTangent(glm::vec3 derivative, glm::vec3 chord, glm::vec3 fallback);

// The up vector to start with for a tangent: world up made perpendicular to it.
glm::vec3 InitialUp(glm::vec3 tangent);

// `up` made perpendicular to `tangent` and unit length; InitialUp when they are parallel.
glm::vec3 PerpendicularUp(glm::vec3 up, glm::vec3 tangent);

// Carries `up` from one curve sample to the next without twist (double reflection).
glm::vec3 TransportUp(glm::vec3 up, glm::vec3 fromPosition, glm::vec3 fromTangent,
                      glm::vec3 toPosition, glm::vec3 toTangent);

// The angle in radians that turns `from` into `to` about `axis` (all perpendicular to the axis).
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

}  // namespace marivex::curve
