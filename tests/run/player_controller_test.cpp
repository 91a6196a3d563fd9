/*
 * Exercises the player of a headless game host through scoring, boosts, combos, deaths and
 * revivals, checking its public fields and events. The fixture starts the host and runs frames
 * until the road stands, so a test begins in a built world. From there the tests call the player's
 * methods directly and set the controller's clock by hand where an expiry matters. The combo tests
 * also use the reward record behind SeriesData::Reward(), which is kept apart from the player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/series_data.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;

class PlayerControllerTest : public ::testing::Test {
 protected:
  // The host must exist before frames can run. The rig writes the tutorial flag to the store
  // before both, so the host comes up with it in place.
  explicit PlayerControllerTest(bool tutorialDone = true) : rig_(5, tutorialDone) {
    rig_.StartHost();
    rig_.UntilRoadReady();
  }
  PlayerController& ball() { return rig_.world().player(); }
  GameController& run() { return rig_.world().controller(); }
  float initialSpeed() const { return rig_.tuning().controller.initialVelocity; }

  RunHostRig rig_;
};

class TutorialBallTest : public PlayerControllerTest {
 protected:
  TutorialBallTest() : PlayerControllerTest(false) {}
};

TEST_F(PlayerControllerTest, AFreshRunStartsAtFiveWithThreeLivesAndAnnouncesNothing) {
  int changes = 0;
  // Listening before the reset would catch an event raised by it, and the later SetNum(7) shows
  // that the listener works.
  ball().ChangeNumEvent.Add([&changes](int32_t) { ++changes; });
  ball().Reset();
  EXPECT_EQ(ball().num, 5);
  EXPECT_EQ(ball().score, 0);
  EXPECT_EQ(ball().life, 3);
  EXPECT_EQ(ball().optimumCombo, -1);
  EXPECT_EQ(changes, 0);
  ball().AddScore(1);
  ball().SetNum(7);
  EXPECT_EQ(changes, 1);
}

TEST_F(PlayerControllerTest, BoostsMultiplyTheScoreAndDoNotStack) {
  run().GameStart();
  // Both listeners write to one list, so the order between them is checked too: the gain comes
  // before the new total.
  std::vector<std::string> events;
  ball().GetScoreEvent.Add([&events](int32_t n, int32_t k) {
    events.push_back("get " + std::to_string(n) + "x" + std::to_string(k));
  });
  ball().UpdateScoreEvent.Add(
      [&events](int32_t total) { events.push_back("total " + std::to_string(total)); });
  ball().AddScore(4);
  ball().SetSpeed(3);
  // The rates are percentages added to the base speed: a rate of 50 would make the factor 1.5.
  const float triple = rig_.tuning().controller.tripleSpeedRate / 100;
  const float twice = rig_.tuning().controller.doubleSpeedRate / 100;
  EXPECT_NEAR(ball().speed(), initialSpeed() * (1 + triple), 1e-3f);
  ball().AddScore(4);
  ball().SetSpeed(2);  // the old boost is taken off first
  EXPECT_NEAR(ball().speed(), initialSpeed() * (1 + twice), 1e-3f);
  EXPECT_TRUE(ball().doubleScore);
  EXPECT_FALSE(ball().tripleScore);
  ball().AddScore(4);
  EXPECT_EQ(ball().score, 4 + 12 + 8);
  EXPECT_EQ(events, (std::vector<std::string>{"get 4x1", "total 4", "get 4x3", "total 16",
                                              "get 4x2", "total 24"}));
  // The boost ends 15 s of run time later.
  run().time = ball().changeTime;
  ball().Update(0.01f);
  EXPECT_NEAR(ball().speed(), initialSpeed(), 1e-3f);
  EXPECT_FALSE(ball().doubleScore);
}

TEST_F(PlayerControllerTest, EveryTwentiethComboStepMakesABonusDue) {
  struct Case {
    int bestChoices;
    int bonuses;
    int lastCombo;
  };
  // The first best choice only lifts the combo from -1 to 0, so n choices in consecutive rows
  // leave n - 1. The bonus therefore comes at choice 21, with combo 20, and not at choice 20.
  const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {20, 0, 19}, {21, 1, 20}, {41, 2, 40}};
  for (const Case& c : cases) {
    ball().Reset();
    // Each case counts its rows from 1 again and expects only its own bonuses, so both counters go
    // back to 0 first.
    ball().curOptimumSeriesNum = 0;
    SeriesData::Reward().rewardSeriesNum = 0;
    int bonuses = 0;
    std::vector<int32_t> combos;
    // The handlers refer to locals of this pass, so their ids are kept to remove them before those
    // locals go.
    const auto bonusId = ball().TriggerRewardEvent.Add([&bonuses] { ++bonuses; });
    const auto comboId = ball().GetComboEvent.Add([&combos](int32_t k) { combos.push_back(k); });
    for (int row = 1; row <= c.bestChoices; ++row) ball().CheckOptimum(true, 4, row, false);
    ball().TriggerRewardEvent.Remove(bonusId);
    ball().GetComboEvent.Remove(comboId);
    EXPECT_EQ(bonuses, c.bonuses) << c.bestChoices;
    EXPECT_EQ(SeriesData::Reward().rewardSeriesNum, c.bonuses) << c.bestChoices;
    EXPECT_EQ(ball().optimumCombo, c.lastCombo) << c.bestChoices;
    EXPECT_EQ(combos.size(), static_cast<std::size_t>(c.lastCombo)) << c.bestChoices;
  }
}

TEST_F(PlayerControllerTest, ASkippedRowRestartsTheComboSilently) {
  std::vector<int32_t> combos;
  ball().GetComboEvent.Add([&combos](int32_t k) { combos.push_back(k); });
  ball().CheckOptimum(true, 4, 1, false);
  ball().CheckOptimum(true, 4, 2, false);
  ball().CheckOptimum(true, 4, 3, false);
  // The first choice set the combo to 0 without an event, so three choices announce two steps.
  ASSERT_EQ(combos, (std::vector<int32_t>{1, 2}));
  ball().CheckOptimum(false, 2, 4, false);  // a plain hit right after: not punished yet
  EXPECT_EQ(ball().optimumCombo, 2);
  ball().CheckOptimum(true, 4, 5, false);  // two rows after the last best row
  EXPECT_EQ(ball().optimumCombo, 0);
  EXPECT_EQ(combos, (std::vector<int32_t>{1, 2}));
  ball().CheckOptimum(false, 2, 9, false);  // a plain hit far away loses the combo
  EXPECT_EQ(ball().optimumCombo, 0);
}

TEST_F(PlayerControllerTest, ThreeDeathsUseUpTheLives) {
  run().GameStart();
  int deaths = 0;
  ball().PlayerDeadEvent.Add([&deaths] { ++deaths; });
  for (int life = 2; life >= 0; --life) {
    ball().Dead(4);
    EXPECT_EQ(ball().life, life);
    EXPECT_TRUE(run().isPause);
    EXPECT_EQ(ball().deadSeriesNum, 4);
    // The last death gets no revival, as no life is left for it.
    if (life > 0) ball().Resurrection();
  }
  EXPECT_EQ(deaths, 3);
}

TEST_F(TutorialBallTest, ADeathInTheTutorialAllowsNoRevive) {
  run().GameStart();
  ball().Dead(1);
  EXPECT_EQ(ball().life, 0);
}

TEST_F(PlayerControllerTest, ARevivalDuringABoostEndsTheBoost) {
  run().GameStart();
  ball().AddScore(3);
  ball().SetSpeed(3);
  // Read before the revive, which sets changeTime to 0.
  const float expires = ball().changeTime;
  ball().Dead(2);
  ball().Resurrection();
  EXPECT_FALSE(run().isPause);
  EXPECT_FLOAT_EQ(ball().speed(), initialSpeed());
  EXPECT_FLOAT_EQ(ball().changeTime, 0.0f);
  EXPECT_FLOAT_EQ(ball().changeSpeed, 0.0f);
  EXPECT_FALSE(ball().tripleScore);
  EXPECT_EQ(ball().score, 3);
  EXPECT_EQ(ball().life, 2);
  EXPECT_EQ(ball().optimumCombo, -1);
  EXPECT_EQ(ball().reviveScore, 3);
  EXPECT_FLOAT_EQ(rig_.world().carrier().localPosition().x, 0.0f);
  EXPECT_TRUE(rig_.world().carrier().activeSelf());
  // When the old boost would have run out, the speed stays where the revive put it.
  run().time = expires + 1;
  // An expiry handled now would take the boost off a speed that no longer has it and leave the
  // ball below its initial speed.
  ball().Update(0.01f);
  EXPECT_FLOAT_EQ(ball().speed(), initialSpeed());
  EXPECT_GT(ball().speed(), 0.0f);
}

}  // namespace
}  // namespace marivex
