/*
 * Plays runs up to a death and checks what follows: the revive by ad, the countdown ring, the
 * coins, the restart through loading and the interstitials. Except for the interstitial test,
 * which builds its own rigs, each test goes to the home face with ToHome and then calls DieWith,
 * which leaves the game over screen current. From there it taps buttons, ends the scripted ad or
 * lets time pass, and reads the result from the widgets, the player, the store and the logged
 * events.
 */
#include <gtest/gtest.h>

#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/autopilot.h"
#include "run/obstacle_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;
using Outcome = testing_screens::ScriptedAds::Outcome;
using Kind = AdPlayback::Kind;

class ScreensRun : public testing::Test {
 protected:
  explicit ScreensRun(bool tutorialDone = true) : rig(tutorialDone) {}

  void ToHome() {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  }
  PanelGame& game() { return rig.Screen<PanelGame>(UIConst::PANEL_GAME); }
  PanelGameOver& over() { return rig.Screen<PanelGameOver>(UIConst::PANEL_GAMEOVER); }
  // Fetched anew at each call, because a restart loads the world again and a kept reference would
  // belong to the old one.
  PlayerController& ball() { return rig.world().player(); }
  // A run started from the home face, then a death with `score` points.
  void DieWith(int32_t score) {
    // The second condition covers a start button that shows without the home face, as on the
    // paused run after a revive.
    if (game().homeFace() || game().startButton->object().activeInHierarchy()) {
      rig.Tap(game().startButton->object());
    }
    rig.Frames(3);
    // Adds only the difference, since the frames above may already have brought points. A score
    // that is already higher stays as it is.
    if (score > ball().score) ball().AddScore(score - ball().score);
    ball().Dead(ball().curSeriesNum);
    rig.Frames(1);
    ASSERT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  }
  // A wrong path fails the test but gives an empty string, so the remaining checks still run.
  std::string Text(const char* path) const {
    ui::UiObject* object = rig_canvas().root().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object ? object->Get<ui::Text>()->text() : std::string();
  }
  // Text is const while the rig's accessor is not. The cast is well defined because the rig member
  // itself is not const.
  ui::UiCanvas& rig_canvas() const { return const_cast<ScreensRig&>(rig).canvas(); }

  ScreensRig rig;
};

// The coin count fits one per full hundred points: 250 gives 2 here, 300 gives 3 and 60 gives none
// in the tests below. The ring is checked only one frame after the death, hence nearly full.
TEST_F(ScreensRun, DeathShowsScoreBestCoinsAndAFullRing) {
  ToHome();
  DieWith(250);
  EXPECT_EQ(Text("Panel_GameOver/Panel_Top/Panel_Score/Text_Score"), "250");
  EXPECT_EQ(Text("Panel_GameOver/Panel_Top/Panel_ShowCurrency/Text_CurrencyNum"), "2");
  EXPECT_EQ(Text("Panel_GameOver/Button_Ads/Text_Life"), "2");
  EXPECT_EQ(Text("Panel_GameOver/Panel_Top/Panel_Score/Text_BestScore"),
            StrData::GetStr(STR::BEST) + ":250");
  EXPECT_NEAR(over().flow().ringFill(), 1.0f, 0.01f);
}

TEST_F(ScreensRun, WatchedReviveReturnsToThePausedRunWithScoreAndLivesKept) {
  ToHome();
  DieWith(320);
  rig.Tap(over().reviveAdsButton->object());
  ASSERT_EQ(rig.ads.Count(Kind::RewardAd), 1);
  EXPECT_TRUE(rig.Logged("ShowAD"));
  rig.Seconds(5.0f);  // the video plays; the screen holds
  EXPECT_FALSE(over().flow().collecting());
  rig.ads.End(Outcome::Finished);
  rig.Frames(1);
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAME));
  EXPECT_TRUE(rig.Logged("FinishAD"));
  EXPECT_TRUE(game().playingFace());
  EXPECT_TRUE(rig.world().controller().isPause);
  // The death took the count from 3 to 2 and the revive does not give the life back, so the second
  // death below leaves 1.
  EXPECT_EQ(ball().life, 2);
  EXPECT_EQ(ball().score, 320);
  EXPECT_EQ(Text("Panel_Game/Panel_PlayeTop/Text_BigCurScore"), "320");
  rig.Tap(game().startButton->object());
  EXPECT_FALSE(rig.world().controller().isPause);
  // The next death still shows the game over (the handlers were attached again).
  ball().Dead(ball().curSeriesNum);
  rig.Frames(1);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  EXPECT_EQ(ball().life, 1);
}

// With no points the score cannot tell a revived run from a fresh one, so the face must not be
// chosen by it.
TEST_F(ScreensRun, ReviveAtScoreZeroKeepsThePlayingFace) {
  ToHome();
  DieWith(0);
  rig.Tap(over().reviveAdsButton->object());
  rig.ads.End(Outcome::Finished);
  rig.Frames(1);
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAME));
  EXPECT_TRUE(game().playingFace());
  EXPECT_TRUE(rig.world().controller().isPause);
}

TEST_F(ScreensRun, SkippedReviveDoesNotReviveAndTheCountdownGoesOn) {
  ToHome();
  DieWith(150);
  rig.Tap(over().reviveAdsButton->object());
  rig.ads.End(Outcome::Skipped);
  rig.Frames(1);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  EXPECT_TRUE(rig.Logged("SkipAD"));
  EXPECT_EQ(ball().life, 2);
  // Read after the ad has ended, so the drop measured below is the countdown running again and not
  // time from before the tap.
  const float fill = over().flow().ringFill();
  rig.Seconds(1.0f);
  EXPECT_LT(over().flow().ringFill(), fill);
}

TEST_F(ScreensRun, LastDeathFliesBothCoinsPaysTwiceAndRestartsThroughLoading) {
  ToHome();
  // With a single life left this death leaves none, and the game goes on to collect and restart
  // without a tap.
  ball().life = 1;
  const int32_t moneyBefore = rig.host().progress().money;
  const int loadsBefore = rig.host().worldLoads();
  DieWith(250);
  ASSERT_EQ(ball().life, 0);
  rig.Seconds(1.1f);
  EXPECT_TRUE(over().flow().collecting());
  ASSERT_TRUE(rig.Until([&] { return over().flow().bonusPaid(); }, 4.0f));
  // 250 points earn 2 coins, paid once and then again as the bonus: 2 + 2 = 4. The store must hold
  // the same sum at this moment, before the restart begins.
  EXPECT_EQ(rig.host().progress().money, moneyBefore + 4);
  EXPECT_EQ(rig.store().GetInt("Money", 0), moneyBefore + 4);
  EXPECT_EQ(Text("Panel_GameOver/Panel_Top/Panel_Currency/Item_Currency/Text"),
            std::to_string(moneyBefore + 4));
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_LOADING); }, 2.0f));
  EXPECT_TRUE(rig.Logged("ReStart"));
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  EXPECT_GT(rig.host().worldLoads(), loadsBefore);
  EXPECT_TRUE(game().homeFace());
  EXPECT_EQ(ball().score, 0);
  EXPECT_EQ(ball().life, 3);
  EXPECT_EQ(Text("Panel_Game/Panel_PlayeTop/Text_CurNum"), std::to_string(ball().num));
}

TEST_F(ScreensRun, ScoreBelowHundredRestartsOneSecondAfterTheLastDeathWithoutCoins) {
  ToHome();
  ball().life = 1;
  const int32_t moneyBefore = rig.host().progress().money;
  DieWith(60);
  // The two waits bracket the second: still on the game over at 0.9 s, on the loading screen by
  // 1.1 s.
  rig.Seconds(0.9f);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  rig.Seconds(0.2f);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_LOADING));
  EXPECT_EQ(rig.host().progress().money, moneyBefore);
}

TEST_F(ScreensRun, RingEmptiesInFifteenSecondsThenTheCoinIsCollected) {
  ToHome();
  DieWith(250);
  // 14.8 s leaves a little of the ring; with 0.3 s more the total is 15.1 s, just past empty.
  rig.Seconds(14.8f);
  EXPECT_FALSE(over().flow().collecting());
  EXPECT_GT(over().flow().ringFill(), 0.0f);
  rig.Seconds(0.3f);
  EXPECT_TRUE(over().flow().collecting());
}

TEST_F(ScreensRun, TappingRestartCollectsOnce) {
  ToHome();
  const int32_t moneyBefore = rig.host().progress().money;
  DieWith(300);
  rig.Tap(over().restartButton->object());
  // Lands when collecting has already been asked for. 300 points must pay 3 coins, where a second
  // collection would make it 6.
  rig.Tap(over().restartButton->object());
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_LOADING); }, 4.0f));
  EXPECT_EQ(rig.host().progress().money, moneyBefore + 3);
}

TEST_F(ScreensRun, WatchedArrivingAfterTheRestartRevivesNothing) {
  ToHome();
  DieWith(300);
  rig.Tap(over().reviveAdsButton->object());
  rig.ads.showing = false;  // nothing opened: the screen holds 3 s at most
  // Long enough for the 3 s hold, the 15 s ring, the coin flight and the loading screen together.
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 25.0f));
  // Fires the callback kept from the earlier death. It arrives in a new run, which has to stay on
  // the home face with its score and lives untouched.
  rig.ads.End(Outcome::Finished);
  rig.Frames(2);
  EXPECT_TRUE(game().homeFace());
  EXPECT_EQ(ball().life, 3);
  EXPECT_EQ(ball().score, 0);
}

TEST_F(ScreensRun, InterstitialFollowsEveryResurrectionRestarts) {
  struct Case {
    int resurrection;
    int restarts;
    int interstitials;
  };
  // With 1, both restarts bring an interstitial; with 3, two restarts do not reach the third, so
  // none is shown.
  for (const Case& c : {Case{1, 2, 2}, Case{3, 2, 0}}) {
    // A new rig for each case starts the count of restarts afresh, and the parameter is set before
    // its screens start.
    ScreensRig local;
    local.resurrection = c.resurrection;
    local.Start();
    for (int i = 0; i < c.restarts; ++i) {
      ASSERT_TRUE(local.Until([&] { return local.Current(UIConst::PANEL_GAME); }, 3.0f));
      auto& home = local.Screen<PanelGame>(UIConst::PANEL_GAME);
      local.Tap(home.startButton->object());
      // One life and no points added make the death lead to the loading screen by itself, inside
      // the wait below.
      local.world().player().life = 1;
      local.world().player().Dead(0);
      local.Frames(1);
      ASSERT_TRUE(local.Until([&] { return local.Current(UIConst::PANEL_LOADING); }, 3.0f));
    }
    // Read as soon as the last loading screen is current, so the showing must have been requested
    // by then.
    EXPECT_EQ(local.ads.Count(Kind::Interstitial), c.interstitials)
        << "Resurrection " << c.resurrection;
  }
}

}  // namespace
}  // namespace marivex
