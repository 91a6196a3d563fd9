/*
 * Checks the small pieces of logic behind the playing face without drawing anything: tips that
 * rise and fade, score lines beside the ball, and the milestone bar. Each test feeds time or
 * scores by hand and reads back position, alpha, text or the moment to announce. The tips and
 * lines clear their own text when they are done, and the tests take an empty text as the end.
 */
#include <gtest/gtest.h>

#include "ui/hud_logic.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

float SecondsUntilCleared(HudTip& tip) {
  float t = 0;
  // The 10 s limit ends the loop for a tip that never clears; the caller's time check then fails.
  while (!tip.text().empty() && t < 10.0f) {
    tip.Update(kFrame);
    t += kFrame;
  }
  return t;
}

TEST(HudTip, SmallTipRisesToRestThenGoes) {
  HudTip tip;
  tip.Show("Combo 3", 60, -350, 1.0f);
  EXPECT_FLOAT_EQ(tip.y(), -350.0f);
  tip.Update(0.5f);
  EXPECT_FLOAT_EQ(tip.y(), -250.0f);
  // One second to rise 200 units; by then it has been shown for more than 0.5 s.
  EXPECT_NEAR(SecondsUntilCleared(tip), 0.5f + kFrame, 2 * kFrame);
}

TEST(HudTip, TipsFadeBeforeTheyGo) {
  HudTip small;
  small.Show("Combo 3", 60, -350, 1.0f);
  EXPECT_FLOAT_EQ(small.alpha(), 1.0f);
  // At 200 units a second the tip has risen 160, from -350 to -190, and its rest is at -150.
  small.Update(0.8f);  // 40 units below its rest
  EXPECT_NEAR(small.alpha(), 0.5f, 1e-4f);
  HudTip number;
  number.Show("7", 125, -450, 1.0f);
  for (int i = 0; i < 105; ++i) number.Update(1.0f / 60.0f);  // 1.75 s
  EXPECT_NEAR(number.alpha(), (2.0f - 1.75f) / 0.3f, 0.02f);
  number.Clear();
  EXPECT_FLOAT_EQ(number.alpha(), 0.0f);
}

TEST(HudTip, NumberTipStaysUpToTwoSeconds) {
  HudTip tip;
  tip.Show("7", 125, -450, 1.0f);
  EXPECT_NEAR(SecondsUntilCleared(tip), 2.0f, 3 * kFrame);
}

TEST(HudTip, PositionIsScaledToTheReferenceWidthAndStillFramesStillRise) {
  HudTip tip;
  tip.Show("x", 60, -700, 2.0f);  // a 1500-wide screen
  EXPECT_FLOAT_EQ(tip.y(), -350.0f);
  tip.Update(0.0f);
  // A frame of zero length still counts as 0.033 s, so the tip moves up 6.6 units to -343.4 and
  // cannot hang on a stopped clock.
  EXPECT_NEAR(tip.y(), -350.0f + 200.0f * 0.033f, 1e-3f);
}

TEST(ScoreLines, TripleScoreShowsThreeLinesThatRiseBesideTheBall) {
  ScoreLines lines;
  lines.SetStart(-100.0f);
  lines.Show(4, 3);
  EXPECT_EQ(lines.text(), "+4\n+4\n+4\n");
  lines.Update(0.2f, 37.0f);
  EXPECT_FLOAT_EQ(lines.x(), 37.0f);
  EXPECT_FLOAT_EQ(lines.y(), -50.0f);
  lines.Update(1.0f, 0.0f);
  EXPECT_TRUE(lines.text().empty());
  lines.Show(9, 1);
  EXPECT_EQ(lines.text(), "+9\n");
  EXPECT_FLOAT_EQ(lines.y(), -100.0f);
}

TEST(MilestoneBar, FillsTowardsTheMilestoneAndPlacesTheCrownAtTheBest) {
  MilestoneBar bar;
  bar.StartRun(150);
  EXPECT_EQ(bar.Update(0, 200, false), MilestoneBar::Moment::None);
  EXPECT_EQ(bar.tagScore(), 200);
  EXPECT_TRUE(bar.crownShown());
  // The best of 150 lies at 150 / 200 = 0.75 of the bar, so the crown's x is 300 - 7 - 200 = 93.
  EXPECT_FLOAT_EQ(bar.CrownX(400.0f), 400.0f * 0.75f - 7.0f - 200.0f);
  bar.Update(50, 200, false);
  EXPECT_FLOAT_EQ(bar.fill(), 0.25f);
  bar.Update(500, 200, false);
  EXPECT_FLOAT_EQ(bar.fill(), 1.0f);
}

// The store raises the stored best at every hit; the record is still told, once.
TEST(MilestoneBar, RecordIsToldOnceAgainstTheBestBeforeTheRun) {
  MilestoneBar bar;
  bar.StartRun(120);
  bar.Update(0, 200, false);
  EXPECT_EQ(bar.Update(90, 200, false), MilestoneBar::Moment::None);
  // 125 passes the 120 given to StartRun, which stays the mark for the whole run. The crown goes
  // with it and does not return at the next milestone.
  EXPECT_EQ(bar.Update(125, 200, false), MilestoneBar::Moment::Record);
  EXPECT_FALSE(bar.crownShown());
  EXPECT_EQ(bar.Update(140, 200, false), MilestoneBar::Moment::None);
  EXPECT_EQ(bar.Update(210, 500, true), MilestoneBar::Moment::Milestone);
  EXPECT_EQ(bar.tagScore(), 500);
  EXPECT_FALSE(bar.crownShown());
}

TEST(MilestoneBar, FirstRunEverShowsNoCrown) {
  MilestoneBar bar;
  bar.StartRun(0);
  bar.Update(0, 200, false);
  EXPECT_FALSE(bar.crownShown());
  // A best of 0 means there is nothing to beat, so 10 points are not announced as a record.
  EXPECT_EQ(bar.Update(10, 200, false), MilestoneBar::Moment::None);
}

}  // namespace
}  // namespace marivex
