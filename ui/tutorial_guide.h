#pragma once

#include <cstdint>

namespace marivex {

// The first-run tutorial's stops: the run pauses at the 3rd passed control point (right and
// wrong marks over the next row), then at the 24th (the points and the combo each obstacle
// would give), then two taps more finish it. It lives as long as the home screen does, so its
// step survives the reloads of the run world.
class TutorialGuide {
 public:
  static constexpr int32_t kFirstStop = 3;    // passed control points
  static constexpr int32_t kSecondStop = 24;  // passed control points
  static constexpr float kTapLockSeconds = 0.5f;

  // What the tutorial layer shows at a step.
  enum class Page { Marks, Points, Done };
  enum class Tap { Ignored, LastPage, Resume };

  // The screen is made while the tutorial is still to be played.
  void Begin() { pausePassCPNum_ = kFirstStop; }

  // The run paused at a stop (or the last page was asked for) at `now`: moves to the next step.
  // `placementStop` receives the stop the placement should pause at next, when it changes.
  Page Step(float now, int32_t& placementStop);
  // A tap on the tutorial layer at `now`.
  Tap OnTap(float now) const;

  int32_t guideStatus() const { return guideStatus_; }
  int32_t pausePassCPNum() const { return pausePassCPNum_; }
  float tapLockLeft(float now) const;

 private:
  int32_t guideStatus_ = 0;     // steps shown so far
  int32_t pausePassCPNum_ = 0;  // the next stop, in passed control points; 0 = none
  float guideButtonTime_ = -1.0f;
};

}  // namespace marivex
