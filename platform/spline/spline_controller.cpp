/*
 * Moves a position along a spline and raises an event for control points reached going forward. A
 * forward step in Advance ends in ReportPassedUpTo; a backward step and, where needed, SetPosition
 * re-derive the last passed point silently. That point is kept by id, its index looked up at each
 * use.
 */
#include "platform/spline/spline_controller.h"

#include <algorithm>

namespace marivex {

void SplineController::SetPosition(float distance) {
  // Retracking despite a fit could swallow a point: with the next at 10.0005, moving to 10 would
  // count it as passed.
  if (!TrackingFits(distance)) TrackByDistance(distance, kOnPointTolerance);
  position_ = distance;
}

void SplineController::Advance(float seconds) {
  if (!spline_->IsInitialised()) return;
  const bool lastPassedGone = lastPassedId_ != 0 && spline_->IndexOf(lastPassedId_) < 0;
  // Done before the move: retracking at the new position would count points in between as passed
  // without reporting them.
  if (!tracking_ || lastPassedGone) TrackByDistance(position_, kOnPointTolerance);

  const float target = std::clamp(position_ + speed_ * seconds, 0.0f, spline_->Length());
  if (target < position_) {
    // Going back un-passes the points left ahead, so they are reported again on the way forward.
    position_ = target;
    // With zero tolerance, a point at 10.0005 stays ahead after backing up to 10.
    TrackByDistance(target, 0.0f);
    return;
  }
  position_ = target;
  ReportPassedUpTo();
}

SplinePose SplineController::Pose() const {
  const SplineFrame frame = spline_->FrameAtDistance(position_);
  return {frame.position, frame.Rotation()};
}

const ControlPoint* SplineController::LastPassed() const {
  if (lastPassedId_ == 0) return nullptr;
  const int index = spline_->IndexOf(lastPassedId_);
  return index < 0 ? nullptr : &spline_->GetControlPoint(index);
}

bool SplineController::TrackingFits(float distance) const {
  if (!tracking_ || !spline_->IsInitialised()) return false;
  const int count = spline_->ControlPointCount();
  int next = 0;
  if (lastPassedId_ != 0) {
    const int index = spline_->IndexOf(lastPassedId_);
    if (index < 0) return false;
    if (spline_->GetControlPoint(index).Distance() > distance + kOnPointTolerance) return false;
    next = index + 1;
  }
  // Last point at 10 and next at 20: about 9.999 up to 20.001 fits.
  return next >= count || spline_->GetControlPoint(next).Distance() > distance - kOnPointTolerance;
}

void SplineController::TrackByDistance(float distance, float tolerance) {
  lastPassedId_ = 0;
  tracking_ = spline_->IsInitialised();
  for (int i = 0; i < spline_->ControlPointCount(); ++i) {
    const ControlPoint& point = spline_->GetControlPoint(i);
    if (point.Distance() > distance + tolerance) break;
    lastPassedId_ = point.Id();
  }
}

// Reports one point at a time and looks the next one up afresh after each report, because a
// listener may change the spline or the position while it is told.
void SplineController::ReportPassedUpTo() {
  while (true) {
    int next = 0;
    if (lastPassedId_ != 0) {
      const int index = spline_->IndexOf(lastPassedId_);
      if (index < 0) {
        TrackByDistance(position_, kOnPointTolerance);
        return;
      }
      next = index + 1;
    }
    if (next >= spline_->ControlPointCount()) return;
    ControlPoint& point = spline_->GetControlPoint(next);
    if (point.Distance() > position_) return;
    // Set before the event, so a nested Advance() does not report this point twice.
    lastPassedId_ = point.Id();
    passedEvent_.Invoke(point);
  }
}

}  // namespace marivex
