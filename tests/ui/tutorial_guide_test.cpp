/*
 * Checks the tutorial's stops as plain logic, with the time passed in as numbers and no screens
 * involved. Step opens a page, may move the placement on and starts the half-second tap lock;
 * OnTap then tells what a tap does.
 */
#include <gtest/gtest.h>

#include "ui/tutorial_guide.h"

namespace marivex {
namespace {

using Page = TutorialGuide::Page;
using Tap = TutorialGuide::Tap;

TEST(TutorialGuide, StopsAtThreeThenTwentyFourThenFinishesOnTheLastPage) {
  TutorialGuide guide;
  guide.Begin();
  EXPECT_EQ(guide.pausePassCPNum(), 3);
  int32_t placement = 3;

  EXPECT_EQ(guide.Step(10.0f, placement), Page::Marks);
  EXPECT_EQ(placement, 24);
  EXPECT_EQ(guide.pausePassCPNum(), 24);
  EXPECT_EQ(guide.OnTap(10.6f), Tap::Resume);

  EXPECT_EQ(guide.Step(30.0f, placement), Page::Points);
  EXPECT_EQ(placement, 24);  // already passed: no further stop
  EXPECT_EQ(guide.pausePassCPNum(), 0);
  EXPECT_EQ(guide.OnTap(30.6f), Tap::LastPage);

  EXPECT_EQ(guide.Step(30.6f, placement), Page::Done);
  EXPECT_EQ(guide.guideStatus(), 3);
  // The lock began again with the step at 30.6, so this tap comes 0.6 s later and counts.
  EXPECT_EQ(guide.OnTap(31.2f), Tap::Resume);
}

TEST(TutorialGuide, TapsWithinHalfASecondOfAStepAreIgnored) {
  TutorialGuide guide;
  guide.Begin();
  int32_t placement = 3;
  guide.Step(5.0f, placement);
  EXPECT_EQ(guide.OnTap(5.0f), Tap::Ignored);
  EXPECT_EQ(guide.OnTap(5.49f), Tap::Ignored);
  // Locked at 5.0 for 0.5 s, so at 5.2 there is 0.5 - 0.2 = 0.3 left. A tap at exactly 5.5 is
  // taken.
  EXPECT_NEAR(guide.tapLockLeft(5.2f), 0.3f, 1e-5f);
  EXPECT_EQ(guide.OnTap(5.5f), Tap::Resume);
}

}  // namespace
}  // namespace marivex
