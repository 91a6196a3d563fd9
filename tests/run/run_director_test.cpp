/*
 * Plays whole runs with an autopilot on the headless host, then compares the reported figures with
 * the stored progress and with a second play of the same seed. PlayRun is a frame loop that
 * answers the director's current phase, steers and advances one frame, until the host loads a
 * world again. PlayRuns keeps one host, director and pilot for a series of runs, so progress
 * carries over from one run to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "run/autopilot.h"
#include "run/game_controller.h"
#include "run/run_director.h"
#include "run/run_host.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;
using Phase = RunDirector::Phase;

// Measured on the controller's clock. A run still playing by then is finished from outside, so a
// pilot that never dies cannot hold up the loop.
constexpr float kMaxRunSeconds = 240.0f;
constexpr int kRevivesPerRun = 2;

struct Played {
  RunFigures figures;
  int tutorialStops = 0;
  int revives = 0;
};

// Plays one run as marivex-sim does: start tap, tutorial taps, revives while allowed, then the
// coins and the restart.
Played PlayRun(RunHost& host, RunDirector& director, Autopilot& pilot) {
  Played played;
  const auto finished =
      director.RunFinished.Add([&played](const RunFigures& f) { played.figures = f; });
  // Taken before the first tap: the restart at the end of the run raises the count, and that ends
  // the loop.
  const int loadsBefore = host.worldLoads();
  Phase last = director.phase();
  director.Tap();
  while (host.worldLoads() == loadsBefore) {
    const Phase phase = director.phase();
    // Counts entries into a stop, not frames spent in it: a stop lasting 30 frames adds one.
    if (phase == Phase::TutorialStop && last != Phase::TutorialStop) ++played.tutorialStops;
    last = phase;
    switch (phase) {
      case Phase::Home:
        director.Tap();
        break;
      case Phase::TutorialStop:
        // A locked tap is not tried; the frames below go on until the lock has run out.
        if (director.tapLockSeconds() <= 0) director.Tap();
        break;
      case Phase::GameOver:
        if (played.revives < kRevivesPerRun && director.CanRevive()) {
          ++played.revives;
          director.Revive();
        } else {
          director.FinishRun();
        }
        break;
      case Phase::Playing:
        if (host.world().controller().time >= kMaxRunSeconds) director.FinishRun();
        break;
      case Phase::Finished:
        break;
    }
    pilot.Steer();
    host.Frame(testing_support::kFrame);
  }
  // The handler writes to the local result, so it must not stay registered after the return.
  director.RunFinished.Remove(finished);
  return played;
}

std::vector<Played> PlayRuns(std::uint64_t seed, int runs, RunHostRig& rig) {
  rig.StartHost();
  RunDirector director(rig.host());
  // Derived from the run's seed, so one number fixes both the game and the pilot while their
  // generators start from different values.
  Autopilot pilot(rig.host(), Autopilot::Policy::Best, 0.05f, seed ^ 0x9e3779b97f4a7c15ull);
  std::vector<Played> played;
  for (int i = 0; i < runs; ++i) played.push_back(PlayRun(rig.host(), director, pilot));
  return played;
}

void ExpectSameFigures(const RunFigures& a, const RunFigures& b) {
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.reviveScore, b.reviveScore);
  EXPECT_EQ(a.coins, b.coins);
  EXPECT_EQ(a.deaths, b.deaths);
  EXPECT_EQ(a.livesLeft, b.livesLeft);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.bestCombo, b.bestCombo);
  EXPECT_EQ(a.bonusSequences, b.bonusSequences);
  EXPECT_EQ(a.numberChanges, b.numberChanges);
  EXPECT_EQ(a.speedBoosts, b.speedBoosts);
  EXPECT_FLOAT_EQ(a.simSeconds, b.simSeconds);
  EXPECT_EQ(a.tutorial, b.tutorial);
}

TEST(WholeRunTest, TheAutopilotPlaysTheTutorialThenRunsWithDeathsAndRevives) {
  RunHostRig rig(3);
  const std::vector<Played> runs = PlayRuns(3, 3, rig);
  ASSERT_EQ(runs.size(), 3u);
  const Played& tutorial = runs[0];
  EXPECT_TRUE(tutorial.figures.tutorial);
  EXPECT_GE(tutorial.tutorialStops, 2);
  EXPECT_GT(tutorial.figures.rows, 3);
  int32_t best = 0, coins = 0, deaths = 0, revives = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunFigures& f = runs[i].figures;
    best = std::max(best, f.score);
    coins += f.coins;
    deaths += f.deaths;
    revives += runs[i].revives;
    // At least one coin for each full 100 points: a score of 250 needs 2 or more.
    EXPECT_GE(f.coins, f.score / 100) << i;
  }
  EXPECT_EQ(rig.store().GetString("IsGuide", "True"), "False");
  EXPECT_FALSE(runs[1].figures.tutorial);
  EXPECT_GT(deaths, 0);
  EXPECT_GT(revives, 0);
  EXPECT_GT(best, 0);
  // The default of -1 makes a missing key fail here and below, since neither figure can be
  // negative in a good run.
  EXPECT_EQ(rig.store().GetInt("BestScore", -1), best);
  EXPECT_EQ(rig.store().GetInt("Money", -1), coins);
  EXPECT_EQ(rig.host().progress().money, coins);
}

TEST(WholeRunTest, TheSameSeedPlaysTheSameRuns) {
  RunHostRig first(21), second(21);
  const std::vector<Played> a = PlayRuns(21, 2, first);
  // Run code reaches its state through singletons, so the first host and its state go before the
  // second starts. The results in the first list are copies and stay valid.
  first.StopHost();
  const std::vector<Played> b = PlayRuns(21, 2, second);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameFigures(a[i].figures, b[i].figures);
    EXPECT_EQ(a[i].revives, b[i].revives);
  }
  // Two runs that both scored nothing would also compare equal.
  EXPECT_GT(a.back().figures.score, 0);
}

}  // namespace
}  // namespace marivex
