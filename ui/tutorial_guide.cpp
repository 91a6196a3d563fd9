/*
 * Walks a step counter through the tutorial pages. Each Step also stamps the time from which OnTap
 * and tapLockLeft measure the tap lock.
 */
#include "ui/tutorial_guide.h"

#include <algorithm>

namespace marivex {

TutorialGuide::Page TutorialGuide::Step(float now, int32_t& placementStop) {
  Page page = Page::Done;
  switch (guideStatus_) {
    case 0:
      pausePassCPNum_ = kSecondStop;
      placementStop = kSecondStop;
      page = Page::Marks;
      break;
    case 1:
      // The placement keeps its 24, which has been passed already: no further stop.
      pausePassCPNum_ = 0;
      page = Page::Points;
      break;
    default:
      page = Page::Done;
      break;
  }
  guideButtonTime_ = now;
  ++guideStatus_;
  return page;
}

TutorialGuide::Tap TutorialGuide::OnTap(float now) const {
  // A negative time means no step has happened, so nothing is locked. After a step at 10.0, a tap
  // at 10.3 is ignored and one at 10.5 counts.
  if (guideButtonTime_ >= 0.0f && now - guideButtonTime_ < kTapLockSeconds) return Tap::Ignored;
  return guideStatus_ == 2 ? Tap::LastPage : Tap::Resume;
}

float TutorialGuide::tapLockLeft(float now) const {
  if (guideButtonTime_ < 0.0f) return 0.0f;
  return std::max(0.0f, guideButtonTime_ + kTapLockSeconds - now);
}

}  // namespace marivex
