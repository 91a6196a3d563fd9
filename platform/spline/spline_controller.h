#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/event.h"
#include "platform/spline/spline.h"

namespace marivex {

// Where a carried object stands: a world position and a world rotation (forward +z along the
// curve, up +y, right +x).
struct SplinePose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Carries an object along a spline at a speed and reports every control point it passes. The
// owner copies Pose() onto its node. The controller must not outlive its spline.
//
// Passing is tracked by control point identity, not by index or distance alone: the owner may
// delete points at the start and move Position() back by their segment lengths, and the points
// ahead are still reported once each, in order.
class SplineController {
 public:
  explicit SplineController(Spline& spline) : spline_(&spline) {}

  // World units per second along the curve; negative values move backwards (without reports).
  float Speed() const { return speed_; }
  void SetSpeed(float unitsPerSecond) { speed_ = unitsPerSecond; }

  // World units along the curve from the spline's first control point.
  float Position() const { return position_; }
  // Places the controller without reporting anything. A move that keeps the point passed last
  // behind and the one after it ahead (such as the shift after trimming the start) changes
  // nothing about what counts as passed; any other move counts every point at or behind the new
  // position as passed.
  void SetPosition(float distance);

  // Where Reset() puts the controller, world units along the curve.
  float InitialPosition() const { return initialPosition_; }
  void SetInitialPosition(float distance) { initialPosition_ = distance; }
  void Reset() { SetPosition(initialPosition_); }

  // Moves by Speed() x seconds, stopping at the ends of the spline, and raises the passed event
  // for every control point reached on the way, one by one in road order.
  void Advance(float seconds);

  SplinePose Pose() const;

  // The control point passed last, or nullptr when none is known yet.
  const ControlPoint* LastPassed() const;

  Event<ControlPoint&>& ControlPointPassedEvent() { return passedEvent_; }

 private:
  // Distances this close (world units) to a control point count as standing on it.
  static constexpr float kOnPointTolerance = 1e-3f;

  bool TrackingFits(float distance) const;
  void TrackByDistance(float distance, float tolerance);
  void ReportPassedUpTo();

  Spline* spline_;
  float speed_ = 0.0f;
  float position_ = 0.0f;
  float initialPosition_ = 0.0f;
  std::uint64_t lastPassedId_ = 0;  // 0: no point passed yet
  bool tracking_ = false;
  Event<ControlPoint&> passedEvent_;
};

}  // namespace marivex
