/*
 * Tests how obstacle rows are placed, numbered, hit, marked and recycled in a real run world. The
 * fixture brings the road up, then tests overwrite rows with Configure and strike single obstacles
 * with Hit, without steering the ball. activeObstacle runs from the oldest row to the newest, and
 * each row carries a rising serial that the ball's curSeriesNum is compared with. The placement
 * code uses that comparison to decide which special obstacles still lie ahead, which in turn sets
 * the range numbers are drawn in and the carriers of the effect markers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/particle_effect.h"
#include "platform/scene/collider.h"
#include "platform/scene/node.h"
#include "platform/spline/spline.h"
#include "run/effects.h"
#include "run/game_controller.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/series_data.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;

// A run world past its tutorial with its first rows placed; rows are reconfigured per test.
class ObstacleTest : public ::testing::Test {
 protected:
  ObstacleTest() : rig_(11, true) {
    rig_.StartHost();
    rig_.UntilRoadReady();
    rig_.Frames(5);
  }

  ObstacleController& placement() { return rig_.world().obstacles(); }
  PlayerController& ball() { return rig_.world().player(); }
  Collider& ballCollider() { return *rig_.world().ball().Get<Collider>(); }
  ObstacleTriple& row(std::size_t k) { return *placement().activeObstacle.at(k); }
  // The k-th newest row, far enough ahead that the ball has touched none of it.
  ObstacleTriple& AheadOfTheBall(std::size_t k) {
    // k counts from 1 for the newest row. A k of 0 or one beyond the row count gives an index that
    // at() rejects with an exception.
    ObstacleTriple& triple = row(placement().activeObstacle.size() - k);
    for (const ObstacleScripts* obstacle : triple.obstacles) {
      // A broken obstacle is deactivated, so an inactive one means the ball has already been here.
      EXPECT_TRUE(obstacle->node().activeSelf()) << "row " << triple.seriesNum();
    }
    return triple;
  }

  // cells holds one status code per lane: "-1" is an empty lane, "a" a number change, "8" a speed
  // obstacle, and "4" and "5" move. forced gives the number for each lane; the tests pass -1 where
  // they do not fix one.
  void Configure(ObstacleTriple& triple, const ObstacleRow& cells, const ForcedNumbers& forced) {
    for (int lane = 0; lane < 3; ++lane) {
      triple[lane]->UpdateStatus(cells[static_cast<std::size_t>(lane)], false, 5, 1,
                                 forced[static_cast<std::size_t>(lane)]);
    }
  }
  // Calls the contact handler directly, so the outcome depends neither on physics nor on where the
  // ball is.
  void Hit(ObstacleScripts& obstacle) { obstacle.triggerScript->OnContact(ballCollider()); }

  void ClearRows() {
    for (ObstacleTriple* triple : placement().activeObstacle) {
      for (ObstacleScripts* obstacle : triple->obstacles) {
        // Lanes already empty are skipped, so calling this after each frame only touches newly
        // placed rows.
        if (obstacle->status != "-1") obstacle->UpdateStatus("-1", false, -1, -1, -1);
      }
    }
  }
  // Plays on with every row an empty lane until at least `rows` triples stand on the road.
  void RollUntilRows(std::size_t rows) {
    rig_.world().controller().GameStart();
    // At most 1800 frames, so a road that stops growing ends in the failed check below and not in
    // an endless loop.
    for (int i = 0; i < 60 * 30 && placement().activeObstacle.size() < rows; ++i) {
      rig_.Frames(1);
      ClearRows();
    }
    // Pausing keeps the ball from reaching the rows that the test is about to configure.
    rig_.world().controller().SetGamePause(true);
    ASSERT_GE(placement().activeObstacle.size(), rows);
  }

  RunHostRig rig_;
};

TEST_F(ObstacleTest, TriplesArePooledAndRecycledWithTheirControlPoints) {
  ASSERT_FALSE(placement().activeObstacle.empty());
  const std::size_t made = placement().createdTriples();
  // One triple for each of the road's 18 control points; the pool must not grow from here on.
  EXPECT_EQ(made, 18u);
  rig_.world().controller().GameStart();
  std::set<const ObstacleTriple*> reused;
  for (int i = 0; i < 60 * 25; ++i) {
    rig_.Frames(1);
    ClearRows();
    ASSERT_EQ(placement().createdTriples(), made) << "frame " << i;
    // A triple being placed is in neither list for the frames its routine waits.
    const std::size_t listed =
        placement().activeObstacle.size() + placement().unActiveObstacle.size();
    ASSERT_LE(listed, made);
    // At most two triples may be on their way between the lists at once; a lower total would mean
    // that one was lost.
    ASSERT_GE(listed + 2, made);
    const Spline& spline = rig_.world().spline();
    // Only the oldest triple may still wait a frame for its deleted point to be noticed.
    for (std::size_t k = 1; k < placement().activeObstacle.size(); ++k) {
      // IndexOf gives a negative index for a point that has been deleted, so a row kept beyond its
      // control point shows up here.
      ASSERT_GE(spline.IndexOf(row(k).controlpoint()), 0) << "frame " << i;
    }
    for (const ObstacleTriple* triple : placement().activeObstacle) reused.insert(triple);
  }
  // Serials run on while triples are reused, so a serial beyond the pool size can only belong to a
  // triple on its second use.
  EXPECT_GT(placement().createSeriesNum, static_cast<int32_t>(made) + 1);  // triples came back
  EXPECT_LE(reused.size(), made);
}

TEST_F(ObstacleTest, NumbersAreDrawnWithinTheFairRange) {
  struct Case {
    const char* code;
    int32_t low, high;
  };
  const Case cases[] = {{"0", 5, 9}, {"1", 1, 2}, {"3", 3, 4}, {"8", 2, 3}, {"x", -1, -1}};
  for (const Case& c : cases) {
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) {
      // Set again before each draw because a draw may itself move the bounds. With both at 5, "0"
      // gives 5 to 9, which a ball of 5 cannot break, while "1", "3" and "8" stay below 5. An
      // unknown code gives -1.
      placement().preMin = placement().preMax = 5;
      const int32_t n = placement().CalculateNum(c.code);
      EXPECT_GE(n, c.low) << c.code;
      EXPECT_LE(n, c.high) << c.code;
      seen.insert(n);
    }
    // 400 draws must hit each value of the range, not merely stay inside it: for "0" that is 9 - 5
    // + 1 = 5 different numbers.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.high - c.low + 1)) << c.code;
  }
  // A series' shared number stays one number from 3 to 4 while it is below the lowest.
  placement().seriesData->num2 = -1;
  const int32_t shared = placement().CalculateNum("2");
  EXPECT_GE(shared, 3);
  EXPECT_LE(shared, 4);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(placement().CalculateNum("2"), shared);
}

// preMin and preMax bound the numbers the ball may have when it reaches a new row. A change to 8
// raises the upper bound as soon as it is drawn, so that the next "0" cannot come out as 5 to 7
// and be breakable after all.
TEST_F(ObstacleTest, ANumberChangeOfEightLiftsTheHighestAtOnce) {
  int32_t drawn = 0;
  for (int i = 0; i < 1000 && drawn != 8; ++i) {
    placement().preMin = placement().preMax = 5;
    drawn = placement().CalculateNum("a");
    EXPECT_GE(drawn, 4);
    EXPECT_LE(drawn, 8);
  }
  ASSERT_EQ(drawn, 8);
  EXPECT_EQ(placement().preMax, 8);
  // The lower bound stays at 5, since the ball may miss the change and keep its number.
  EXPECT_EQ(placement().preMin, 5);
  for (int i = 0; i < 100; ++i) EXPECT_GE(placement().CalculateNum("0"), 8);
}

TEST_F(ObstacleTest, TheTutorialStopPausesOnceAtItsPassedPoint) {
  int arrivals = 0;
  placement().ArrivePauseCP.Add([&arrivals] { ++arrivals; });
  placement().pausePassCPNum = 3;
  GameController& run = rig_.world().controller();
  run.GameStart();
  // The frame limit guards against a ball that never gets there; the exact count is checked after
  // the loop.
  for (int i = 0; i < 120 && placement().passCPNum < 3; ++i) {
    rig_.Frames(1);
    ClearRows();
  }
  EXPECT_EQ(placement().passCPNum, 3);
  EXPECT_TRUE(run.isPause);
  EXPECT_EQ(arrivals, 1);
  rig_.Frames(60);
  EXPECT_EQ(arrivals, 1);
  // passCPNum still equals the stop when play resumes, so the stop has to remember that it has
  // fired or the run would pause again at once.
  run.SetGamePause(false);
  for (int i = 0; i < 120; ++i) {
    rig_.Frames(1);
    ClearRows();
  }
  EXPECT_GT(placement().passCPNum, 6);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(run.isPause);
}

TEST_F(ObstacleTest, BreakingSmallerNumbersScoresAndAnEqualOrLargerOneKills) {
  ObstacleTriple& triple = row(0);
  Configure(triple, {"1", "3", "0"}, {2, 4, 5});
  // The best choice is the largest number below the ball's 5: 4 rather than 2, while 5 itself is
  // out.
  EXPECT_EQ(triple[0]->GetOptimumNum(), 4);
  int deaths = 0;
  ball().PlayerDeadEvent.Add([&deaths] { ++deaths; });
  // Each broken obstacle adds its own number to the score: 4 here, then 2 for a total of 6. The
  // fatal hit adds nothing.
  Hit(*triple[1]);
  EXPECT_EQ(ball().score, 4);
  EXPECT_FALSE(triple[1]->node().activeSelf());
  EXPECT_EQ(ball().curSeriesNum, triple.seriesNum());
  Hit(*triple[0]);
  EXPECT_EQ(ball().score, 6);
  EXPECT_FALSE(triple[0]->node().activeSelf());
  EXPECT_EQ(deaths, 0);
  Hit(*triple[2]);  // 5 against a ball of 5
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(ball().life, 2);
  EXPECT_EQ(ball().score, 6);
  EXPECT_TRUE(rig_.world().controller().isPause);
  EXPECT_FALSE(rig_.world().carrier().activeSelf());
}

TEST_F(ObstacleTest, AnEmptyLaneIsTheBestChoiceOnlyWhenNothingCanBeBroken) {
  ObstacleTriple& first = row(0);
  Configure(first, {"-1", "0", "0"}, {-1, 7, 9});
  EXPECT_EQ(first[0]->GetOptimumNum(), -1);
  // The lane stays in the row as an unseen trigger, so the ball can still touch it and have the
  // choice counted.
  EXPECT_FALSE(first[0]->triggerScript->visible());
  Hit(*first[0]);
  // With only 7 and 9 beside it, taking the empty lane counts as the best choice for this row,
  // though it scores nothing.
  EXPECT_EQ(ball().curOptimumSeriesNum, first.seriesNum());
  EXPECT_EQ(ball().score, 0);
}

TEST_F(ObstacleTest, NumberChangeAndSpeedObstaclesShowNoDigit) {
  // Paused, the speed would be 0.0001, and the comparison below would hold within its tolerance
  // whatever the factor.
  rig_.world().controller().GameStart();
  ObstacleTriple& triple = row(0);
  Configure(triple, {"a", "8", "1"}, {7, 3, -1});
  EXPECT_TRUE(triple[0]->triggerScript->isChange);
  EXPECT_TRUE(triple[1]->triggerScript->isSpeed);
  EXPECT_FALSE(triple[0]->node().Find("Num")->activeSelf());
  EXPECT_FALSE(triple[1]->node().Find("Num")->activeSelf());
  EXPECT_EQ(triple[0]->GetOptimumNum(), triple[2]->numScript->num);  // specials never count
  Hit(*triple[0]);
  EXPECT_EQ(ball().num, 7);
  EXPECT_EQ(ball().score, 0);
  const float speed = ball().speed();
  Hit(*triple[1]);
  EXPECT_TRUE(ball().tripleScore);
  // tripleSpeedRate is a percentage: a rate of 20 would multiply the speed by 1.2.
  EXPECT_NEAR(ball().speed(), speed * (1 + rig_.tuning().controller.tripleSpeedRate / 100), 1e-3f);
  // Set on the controller's run clock, which stands still in a pause, and not on the frame clock.
  EXPECT_FLOAT_EQ(ball().changeTime, rig_.world().controller().time + 15.0f);
}

TEST_F(ObstacleTest, MovingObstaclesTurnAtTheOuterLanesAndOffEachOther) {
  ObstacleTriple& triple = row(0);
  Configure(triple, {"4", "5", "-1"}, {-1, -1, -1});
  ObstacleMove& move = *triple[0]->moveScript;
  ASSERT_TRUE(move.isMove);
  // Position and direction are set by hand, since the placement may start the obstacle elsewhere.
  // Each 0.05 s update moves it 2 units: 20 updates from -20 to +20, then 10 back towards the
  // middle.
  move.localPosX = -20;
  move.moveXDir = 1;
  float highest = -100;
  bool turned = false;
  for (int i = 0; i < 30; ++i) {  // 60 road units: out to +20 and half way back
    move.Update(0.05f);
    highest = std::max(highest, move.localPosX);
    turned = turned || move.moveXDir == -1;
  }
  EXPECT_TRUE(turned);
  EXPECT_GE(highest, 20.0f - 1e-3f);
  // The turn comes after the edge is reached, so one step of 2 beyond 20 is allowed.
  EXPECT_LE(highest, 22.0f);
  EXPECT_LT(move.localPosX, highest);
  // Meeting a visible obstacle reverses; an empty lane does not.
  const int dir = move.moveXDir;
  triple[0]->triggerScript->OnContact(*triple[1]->node().Find("Welter")->Get<Collider>());
  EXPECT_EQ(move.moveXDir, -dir);
  triple[0]->triggerScript->OnContact(*triple[2]->node().Find("Welter")->Get<Collider>());
  // Still -dir from the first meeting: touching the empty lane's collider must not turn it a
  // second time.
  EXPECT_EQ(move.moveXDir, -dir);
}

TEST_F(ObstacleTest, ARevivalClearsTheRowsFromTheRowOfDeath) {
  RollUntilRows(3);
  for (ObstacleTriple* triple : placement().activeObstacle) {
    Configure(*triple, {"1", "1", "0"}, {1, 2, 9});
  }
  ObstacleTriple& dead = row(1);
  // The 9 in the "0" lane beats the ball's 5, so the death falls on the second row and the first
  // lies behind it.
  Hit(*dead[2]);
  ASSERT_EQ(ball().life, 2);
  ball().Resurrection();
  const int32_t from = dead.seriesNum();
  for (ObstacleTriple* triple : placement().activeObstacle) {
    const int32_t serial = triple->seriesNum();
    // The cleared serials run from the row of death up to but not including from +
    // resurrectionCPNum. Rows behind the death keep their obstacles, which is why the check is an
    // equality in both directions.
    const bool cleared = serial >= from && serial < from + placement().resurrectionCPNum;
    for (ObstacleScripts* obstacle : triple->obstacles) {
      EXPECT_EQ(obstacle->status == "-1", cleared) << "row " << serial;
      EXPECT_EQ(obstacle->triggerScript->visible(), !cleared) << "row " << serial;
    }
  }
  // Rows not placed yet are skipped.
  placement().HideObstacleByCP(placement().createSeriesNum - 1, 5);
  EXPECT_EQ((*placement().activeObstacle.back())[0]->status, "-1");
}

TEST_F(ObstacleTest, MarkersGoToTheNearestSpecialObstaclesAndStayWhenOldCarriersRecycle) {
  RollUntilRows(3);
  FXManager& fx = rig_.host().fx();
  // Plain rows everywhere first, so that the only special obstacles are those configured next.
  for (ObstacleTriple* triple : placement().activeObstacle) {
    Configure(*triple, {"1", "1", "1"}, {-1, -1, -1});
  }
  Configure(row(1), {"8", "a", "1"}, {-1, -1, -1});
  Configure(row(2), {"1", "8", "a"}, {-1, -1, -1});
  // Makes the first row the last one touched; the marker numbered 1 then belongs to the nearest
  // obstacle of its kind ahead and number 2 to the one after it.
  ball().curSeriesNum = row(0).seriesNum();
  placement().UpdateSObstacleParticle();
  EXPECT_EQ(row(1)[0]->moveScript->eft, fx.speed1);
  EXPECT_EQ(row(2)[1]->moveScript->eft, fx.speed2);
  EXPECT_EQ(row(1)[1]->moveScript->eft, fx.change1);
  EXPECT_EQ(row(2)[2]->moveScript->eft, fx.change2);

  ball().curSeriesNum = row(1).seriesNum();  // the ball has passed the first speed obstacle
  placement().UpdateSObstacleParticle();
  ObstacleScripts& carrier = *row(2)[1];
  EXPECT_EQ(carrier.moveScript->eft, fx.speed1);
  // The old carrier must let go of the effect, or its own recycling would later take away a marker
  // that now sits elsewhere.
  EXPECT_EQ(row(1)[0]->moveScript->eft, nullptr);

  // The road drops the first two rows; the old carrier must not take the marker along.
  Spline& spline = rig_.world().spline();
  // Always takes row 0, because the next row moves up once the frame has handled the deletion. The
  // point is looked up by its id, as indices shift when points go.
  for (int k = 0; k < 2; ++k) {
    const uint64_t id = row(0).controlpoint();
    placement().BeforeCPDeleteCB(spline.GetControlPoint(spline.IndexOf(id)));
    rig_.Frames(1);
  }
  EXPECT_EQ(carrier.moveScript->eft, fx.speed1);
  EXPECT_EQ(fx.speed1->node().parent(), &carrier.node());
  EXPECT_TRUE(fx.speed1->node().activeSelf());
}

// The row the ball touched last has left the road: the number-change rows still ahead must keep
// counting, for the range the numbers are drawn in and for the markers.
TEST_F(ObstacleTest, ARecycledLastRowStillLeavesTheNumberChangesAheadInTheRange) {
  RollUntilRows(4);
  FXManager& fx = rig_.host().fx();
  ball().curSeriesNum = row(0).seriesNum();
  Spline& spline = rig_.world().spline();
  const uint64_t touched = row(0).controlpoint();
  placement().BeforeCPDeleteCB(spline.GetControlPoint(spline.IndexOf(touched)));
  rig_.Frames(1);
  // Confirms that the touched row has really gone. No listed row now has the ball's curSeriesNum,
  // so "ahead" can only be decided by comparing serials, not by finding that row in the list.
  ASSERT_NE(row(0).controlpoint(), touched);
  ASSERT_GT(row(0).seriesNum(), ball().curSeriesNum);
  ObstacleTriple& near = AheadOfTheBall(2);
  ObstacleTriple& far = AheadOfTheBall(1);
  Configure(near, {"1", "a", "1"}, {-1, 8, -1});
  Configure(far, {"a", "1", "8"}, {3, -1, -1});

  // The two flags ask for number changes and speed obstacles, and the last argument counts matches
  // from the nearest: 0 is the change in near, 1 the one in far.
  EXPECT_EQ(placement().GetNearestSObstacle(true, false, 0), near[1]);
  EXPECT_EQ(placement().GetNearestSObstacle(true, false, 1), far[0]);
  EXPECT_EQ(placement().GetNearestSObstacle(false, true, 0), far[2]);
  // The ball has 5 and may still pick up 8 and then 3, so the bounds open to 3 and 8.
  placement().CheckNumberRange();
  EXPECT_EQ(placement().preMax, 8);
  EXPECT_EQ(placement().preMin, 3);
  placement().UpdateSObstacleParticle();
  EXPECT_EQ(near[1]->moveScript->eft, fx.change1);
  EXPECT_EQ(far[0]->moveScript->eft, fx.change2);
  EXPECT_EQ(far[2]->moveScript->eft, fx.speed1);
}

// Steering across a row, the ball may meet one lane and then take the number change beside it.
TEST_F(ObstacleTest, TheRowJustTouchedKeepsItsNumberChangeInTheRangeUntilTaken) {
  RollUntilRows(3);
  ObstacleTriple& crossed = AheadOfTheBall(1);
  Configure(crossed, {"-1", "a", "1"}, {-1, 8, -1});
  // Touching the empty lane already makes this the ball's current row, although the change beside
  // it is still there to take. Counting only larger serials would drop its 8 from the range.
  Hit(*crossed[0]);
  ASSERT_EQ(ball().curSeriesNum, crossed.seriesNum());
  placement().CheckNumberRange();
  EXPECT_EQ(placement().preMax, 8);
  EXPECT_EQ(placement().preMin, 5);
  Hit(*crossed[1]);
  ASSERT_EQ(ball().num, 8);
  // Once taken, the change is the ball's own number. Nothing can bring back the 5, so both bounds
  // close on 8.
  placement().CheckNumberRange();
  EXPECT_EQ(placement().preMax, 8);
  EXPECT_EQ(placement().preMin, 8);
}

}  // namespace
}  // namespace marivex
