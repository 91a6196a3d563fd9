/*
 * Lets an Autopilot play whole runs through the real screens, with ScreenPilot working the menus
 * and advertisements, and checks the figures reported for each run. Play does this with scripted
 * advertisements that the test itself ends. The last test uses the game's own ad layer instead,
 * where the pilot has to get through the ad card by itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "run/autopilot.h"
#include "screens_rig.h"
#include "ui/screen_pilot.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;
using Outcome = testing_screens::ScriptedAds::Outcome;

// Plays runs through the screens with advertisements that end after `adSeconds` with `outcome`.
std::vector<ScreenPilot::Figures> Play(ScreensRig& rig, int runs, Outcome outcome, float mistakes,
                                       int* tutorialStops = nullptr, float maxRunSeconds = 120.0f) {
  rig.Start();
  Autopilot pilot(rig.host(), Autopilot::Policy::Best, mistakes, 11);
  ScreenPilot player(rig.host(), *rig.screens(), pilot, &rig.ads, 2, maxRunSeconds);
  std::vector<ScreenPilot::Figures> finished;
  player.RunFinished.Add([&](const ScreenPilot::Figures& f) { finished.push_back(f); });
  constexpr float kAdSeconds = 2.0f;
  float adTime = 0.0f;
  // The limit of 72000 frames stops a pilot that gets stuck. The list then comes back short, so
  // callers check its size before they index it.
  for (int frame = 0; frame < 60 * 60 * 20 && static_cast<int>(finished.size()) < runs; ++frame) {
    // The advertisement is ended before the player's frame, so the pilot meets the outcome in the
    // same pass. adTime goes back to 0 to give the next one its full 2 s.
    if (rig.ads.showing) {
      adTime += ScreensRig::kFrame;
      if (adTime >= kAdSeconds) {
        adTime = 0.0f;
        // The chosen outcome applies to the other kinds only; an interstitial is always reported
        // as finished.
        rig.ads.End(rig.ads.shows.back().kind == AdPlayback::Kind::Interstitial ? Outcome::Finished
                                                                                : outcome);
      }
    }
    player.Frame(ScreensRig::kFrame);
  }
  if (tutorialStops) *tutorialStops = player.tutorialStops();
  return finished;
}

TEST(ScreenPilot, PlaysTheTutorialThroughBothStops) {
  ScreensRig rig(/*tutorialDone=*/false);
  int stops = 0;
  const auto runs = Play(rig, 1, Outcome::Finished, 0.0f, &stops, 40.0f);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(stops, 2);
  EXPECT_TRUE(runs[0].tutorial);
  EXPECT_EQ(rig.store().GetString("IsGuide", ""), "False");
}

TEST(ScreenPilot, RevivesTwiceThenPaysTheCoinsAndPassesTheInterstitial) {
  ScreensRig rig;
  // Makes an interstitial due after every restart, hence one for each run below.
  rig.resurrection = 1;
  const int32_t moneyBefore = rig.host().progress().money;
  const auto runs = Play(rig, 2, Outcome::Finished, 0.5f);
  ASSERT_EQ(runs.size(), 2u);
  int32_t paid = 0;
  for (const auto& run : runs) {
    EXPECT_FALSE(run.tutorial);
    EXPECT_EQ(run.revives, 2);
    EXPECT_EQ(run.adsWatched, 2);
    // Two deaths are followed by a revive and the third ends the run with no life left, which is
    // why the coins are doubled.
    EXPECT_EQ(run.deaths, 3);
    EXPECT_EQ(run.livesLeft, 0);
    EXPECT_EQ(run.interstitials, 1);
    // The last life lost pays the coins for the score twice.
    EXPECT_EQ(run.coinsPaid, 2 * (run.score / 100)) << run.score;
    paid += run.coinsPaid;
  }
  // Holds only if the coins paid are the sole change to the money in both runs.
  EXPECT_EQ(rig.host().progress().money, moneyBefore + paid);
}

TEST(ScreenPilot, SkippedAdvertisementsReviveNothing) {
  ScreensRig rig;
  const auto runs = Play(rig, 1, Outcome::Skipped, 0.5f);
  ASSERT_EQ(runs.size(), 1u);
  // One skipped video ends the matter: the pilot does not ask again, and the run closes after a
  // single death.
  EXPECT_EQ(runs[0].revives, 0);
  EXPECT_EQ(runs[0].deaths, 1);
  EXPECT_EQ(runs[0].adsSkipped, 1);
}

}  // namespace
}  // namespace marivex

namespace marivex {
namespace {

// With the game's ad layer: the pilot watches each revive video on the card to its end and
// passes the interstitial after the restart.
TEST(ScreenPilot, WatchesRevivesAndPassesInterstitialsOnTheAdCard) {
  ScreensRig rig(true, testing_screens::ContentUiFolder(), {540.0f, 960.0f},
                 AdNetworkSettings{AdNetworkMode::On, 1.0, 1.0f, 5.0f});
  rig.resurrection = 1;
  rig.Start();
  Autopilot pilot(rig.host(), Autopilot::Policy::Best, 0.5f, 11);
  // The pilot gets the ad service that the screens use, not the scripted one, so nothing in the
  // loop below ends an advertisement for it.
  ScreenPilot player(rig.host(), *rig.screens(), pilot, rig.screens()->services().ads, 2, 120.0f);
  std::vector<ScreenPilot::Figures> finished;
  player.RunFinished.Add([&](const ScreenPilot::Figures& f) { finished.push_back(f); });
  for (int frame = 0; frame < 60 * 60 * 10 && finished.size() < 2; ++frame) {
    player.Frame(ScreensRig::kFrame);
  }
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0].revives, 2);
  EXPECT_EQ(finished[0].adsWatched, 2);
  EXPECT_EQ(finished[0].interstitials, 1);
  // The second run shows that the card and the revives work again after a restart and an
  // interstitial.
  EXPECT_EQ(finished[1].revives, 2);
}

}  // namespace
}  // namespace marivex
