/*
 * Drives the run controller by hand-fed frames and checks its speed schedule, its pause handling
 * and the counts it keeps in the key-value store. The fixture tests use a lone controller on a
 * memory store: Started builds it and sets it going, and Run feeds it equal time steps. The scene
 * tests go through RunHostRig instead, where the same controller also sets the spline controller's
 * speed, the SeriesData singleton and the player. In both, the speed must be set before the pause,
 * because the pause keeps it for the start that follows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/spline/spline_controller.h"
#include "platform/storage/key_value_store.h"
#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/series_data.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;

constexpr float kInitialSpeed = 180.0f;

// The two lists pair up by index: until 10 s each step adds 0.5, from there until 30 s each adds
// 0.2. With a step every 0.1 s that is 100 * 0.5 + 200 * 0.2 = 90 on top of 180, so the speed
// settles at 270.
GameControllerTuning Schedule() {
  GameControllerTuning tuning;
  tuning.initialVelocity = kInitialSpeed;
  tuning.changeInSpeedInterval = {10.0f, 30.0f};
  tuning.speedChangeInterval = {0.5f, 0.2f};
  return tuning;
}

// A run controller on its own, paused at the initial speed as start-up leaves it, then started.
class GameControllerTest : public ::testing::Test {
 protected:
  GameControllerTest() : store_(MakeMemoryStore()) {}

  // Replaces the controller held so far, so a reference from an earlier call dangles unless its
  // owner was moved out of controller_ first.
  GameController& Started(const GameControllerTuning& tuning = Schedule()) {
    controller_ = std::make_unique<GameController>(*store_, tuning);
    // Must come before the pause, which stores the current speed as the one GameStart brings back.
    controller_->SetSpeed(tuning.initialVelocity);
    controller_->SetGamePause(true);
    controller_->GameStart();
    return *controller_;
  }

  void Run(float seconds, float fps) {
    // Adding 0.5 rounds to the nearest frame. A product such as (1 - 1/60) * 60 can land just
    // under 59, and plain truncation would then lose a frame.
    const int frames = static_cast<int>(seconds * fps + 0.5f);
    for (int i = 0; i < frames; ++i) controller_->Update(1.0f / fps);
  }

  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<GameController> controller_;
};

TEST_F(GameControllerTest, TheScheduleRaisesTheSpeedPhaseByPhaseAtSixtyFramesPerSecond) {
  GameController& run = Started();
  run.Update(1.0f / 60);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), kInitialSpeed + 0.5f);  // first step on the first frame
  struct Checkpoint {
    float untilSeconds;
    float speed;
  };
  // Ten steps a second give 180 + 10 * 0.5 = 185 at 1 s and 230 at 10 s; the second phase adds 2 a
  // second, giving 250 at 20 s and 270 at 30 s.
  const Checkpoint table[] = {{1, 185}, {10, 230}, {20, 250}, {30, 270}, {40, 270}};
  float done = 1.0f / 60;
  for (const Checkpoint& c : table) {
    // One frame has already run, so the first stretch is 59 frames and not 60; done carries the
    // time reached from row to row.
    Run(c.untilSeconds - done, 60);
    done = c.untilSeconds;
    // The tolerance lets the summed float clock shift a 0.5 step across the checkpoint, but not
    // two of them.
    EXPECT_NEAR(run.CurrentSpeed(), c.speed, 0.8f) << c.untilSeconds << " s";
  }
  const float settled = run.CurrentSpeed();
  Run(20, 60);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), settled);
}

TEST_F(GameControllerTest, AtFiveFramesPerSecondTheScheduleTakesOneStepPerFrameAndLags) {
  GameController& run = Started();
  Run(1, 5);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), kInitialSpeed + 5 * 0.5f);
  Run(9, 5);  // 50 frames up to 10 s: 50 steps, not 100
  EXPECT_NEAR(run.CurrentSpeed(), kInitialSpeed + 50 * 0.5f, 0.01f);
  // 100 frames up to 30 s in the second phase; the summed clock may step over 30 s on the last.
  Run(20, 5);
  // 180 + 25 + 20 = 225, with room for one 0.2 step more or less.
  EXPECT_NEAR(run.CurrentSpeed(), kInitialSpeed + 25 + 100 * 0.2f, 0.21f);
  const float settled = run.CurrentSpeed();
  Run(10, 5);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), settled);
}

TEST_F(GameControllerTest, AnEmptyScheduleKeepsTheInitialSpeed) {
  GameControllerTuning tuning;
  GameController& run = Started(tuning);
  Run(30, 60);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), tuning.initialVelocity);
  EXPECT_NEAR(run.time, 30.0f, 0.01f);
}

TEST_F(GameControllerTest, PauseTimeIsNotCounted) {
  GameController& run = Started();
  Run(3, 60);
  const float time = run.time;
  const float speed = run.CurrentSpeed();
  // initialChangeTime is the schedule's own clock mark; if it moved during a pause, steps would be
  // skipped or bunched on resuming.
  const float nextStep = run.initialChangeTime;
  run.SetGamePause(true);
  // A paused run keeps a tiny speed above zero, so test isPause and not the speed for 0.
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), 0.0001f);
  Run(50, 60);
  EXPECT_FLOAT_EQ(run.time, time);
  EXPECT_FLOAT_EQ(run.initialChangeTime, nextStep);
  run.SetGamePause(false);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), speed);

  // The paused run goes on exactly as one that never paused.
  auto reference = std::make_unique<GameController>(*store_, Schedule());
  // Parks the paused controller in reference, because Started destroys whatever controller_ holds;
  // run stays valid, as only the ownership moves.
  std::swap(controller_, reference);
  GameController& unpaused = Started();
  Run(3, 60);
  // Swaps back, so controller_ owns run again and reference owns the controller that unpaused
  // refers to.
  std::swap(controller_, reference);
  for (int i = 0; i < 120; ++i) {
    run.Update(1.0f / 60);
    reference->Update(1.0f / 60);
  }
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), unpaused.CurrentSpeed());
  EXPECT_FLOAT_EQ(run.time, unpaused.time);
}

TEST_F(GameControllerTest, ASecondPauseKeepsTheSpeedOfTheFirst) {
  GameController& run = Started();
  Run(2, 60);
  const float speed = run.CurrentSpeed();
  ASSERT_GT(speed, kInitialSpeed);
  run.SetGamePause(true);
  // By now the current speed is 0.0001. Storing it again would make the run resume at a crawl.
  run.SetGamePause(true);
  EXPECT_TRUE(run.isPause);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), 0.0001f);
  run.SetGamePause(false);
  EXPECT_FALSE(run.isPause);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), speed);
}

TEST_F(GameControllerTest, GameStartRestartsElapsedTimeAndTheScheduleAfterARevive) {
  GameController& run = Started();
  Run(12, 60);  // into the second phase
  run.SetGamePause(true);
  run.GameStart();
  // The clock itself is not set back; elapsed time is measured from startTime, which moves up to
  // the present.
  EXPECT_FLOAT_EQ(run.startTime, run.time);
  EXPECT_FLOAT_EQ(run.initialChangeTime, 0.0f);
  // The speed gained before the revive is kept: only the phase starts over, so the next step is
  // 0.5 and not the 0.2 of the second phase.
  const float speed = run.CurrentSpeed();
  run.Update(1.0f / 60);
  EXPECT_FLOAT_EQ(run.CurrentSpeed(), speed + 0.5f);  // phase 0 again
}

TEST_F(GameControllerTest, CreationReadsTheTutorialFlagAndCountsTheRunScene) {
  struct Case {
    const char* stored;  // nullptr: never written
    const char* isGuide;
  };
  const Case cases[] = {{nullptr, "True"}, {"True", "True"}, {"False", "False"}};
  for (const Case& c : cases) {
    // A fresh store for each case keeps the flag of the case before out and lets the play count
    // start from 0, so each creation must write 1.
    store_ = MakeMemoryStore();
    if (c.stored) store_->SetString("IsGuide", c.stored);
    GameController first(*store_, Schedule());
    EXPECT_EQ(first.isGuide, c.isGuide);
    EXPECT_EQ(first.playeTimes, 1);
    EXPECT_EQ(store_->GetInt("PlayeTimes", 0), 1);
  }
  store_->SetInt("PlayeTimes", 41);
  GameController later(*store_, Schedule());
  EXPECT_EQ(later.playeTimes, 42);
  // The newest controller takes over as the instance.
  EXPECT_EQ(GameController::Instance(), &later);
}

// One more than INT_MAX would overflow a signed int, so the count has to stay where it is, in the
// field and in the store.
TEST_F(GameControllerTest, ThePlayCountStopsAtTheLimit) {
  store_->SetInt("PlayeTimes", INT_MAX);
  GameController run(*store_, Schedule());
  EXPECT_EQ(run.playeTimes, INT_MAX);
  EXPECT_EQ(store_->GetInt("PlayeTimes", 0), INT_MAX);
}

// ------------------------------------------------------------------ inside the run scene

TEST(GameControllerSceneTest, StartUpPausesAtTheInitialSpeedAndConfiguresTheSeries) {
  RunHostRig rig;
  rig.StartHost();
  GameController& run = rig.world().controller();
  const GameControllerTuning& tuning = rig.tuning().controller;
  EXPECT_TRUE(run.isPause);
  EXPECT_FLOAT_EQ(run.pauseSpeed, tuning.initialVelocity);
  // The pause reaches the spline controller as well, which is what holds the ball still before the
  // start.
  EXPECT_FLOAT_EQ(rig.world().splineController().Speed(), 0.0001f);
  const SeriesData& series = *SeriesData::GetInstance();
  EXPECT_FLOAT_EQ(series.initialDic, tuning.initialDic);
  EXPECT_FLOAT_EQ(series.beatsDic, tuning.beatsDic);
  EXPECT_FLOAT_EQ(series.cpStepSize, rig.tuning().track.CPStepSize);
  run.GameStart();
  EXPECT_FLOAT_EQ(rig.world().splineController().Speed(), tuning.initialVelocity);
}

TEST(GameControllerSceneTest, ARunSceneLoadedTwiceCountsTwoPlays) {
  RunHostRig rig;
  rig.StartHost();
  // Read after the first load, which has already counted its own play; the two reloads below then
  // add 2 while worldLoads reaches 3.
  const int before = rig.store().GetInt("PlayeTimes", 0);
  rig.host().RequestReload();
  // A requested reload is carried out by a frame, and rig.world() has to be asked again afterwards
  // because the old world is gone.
  rig.Frames(1);
  rig.world().controller().Reset();  // the scene's own reload
  rig.Frames(1);
  EXPECT_EQ(rig.host().worldLoads(), 3);
  EXPECT_EQ(rig.store().GetInt("PlayeTimes", 0), before + 2);
  EXPECT_EQ(rig.world().controller().playeTimes, before + 2);
}

TEST(GameControllerSceneTest, RestartResetsTheSeriesDistancesAndTheBall) {
  RunHostRig rig;
  rig.StartHost();
  rig.UntilRoadReady();
  rig.Frames(5);
  SeriesData& series = *SeriesData::GetInstance();
  // Without some distance covered, the check for 0 after Restart would prove nothing.
  ASSERT_GT(series.distance, 0.0f);
  GameController& run = rig.world().controller();
  rig.world().player().score = 77;
  run.Restart();
  EXPECT_FLOAT_EQ(series.distance, 0.0f);
  EXPECT_FLOAT_EQ(series.nextDistance, 100.0f);
  EXPECT_EQ(rig.world().player().score, 0);
  EXPECT_EQ(rig.store().GetInt("ResetStartTimes", 0), 1);
  EXPECT_FLOAT_EQ(run.startTime, run.time);
}

TEST(GameControllerSceneTest, TheRestartCountStopsAtTheLimit) {
  RunHostRig rig;
  // Written before StartHost, so the limit is already in the store when the world loads.
  rig.store().SetInt("ResetStartTimes", INT_MAX);
  rig.StartHost();
  rig.world().controller().Restart();
  EXPECT_EQ(rig.store().GetInt("ResetStartTimes", 0), INT_MAX);
  EXPECT_EQ(rig.world().player().resetStartTimes, INT_MAX);
}

}  // namespace
}  // namespace marivex
