/*
 * Taps through the game over with the game's own ad layer and checks how a video's end reaches the
 * screens, the ball and the event log. ToGameOver brings every test to the same point by starting
 * a run, setting score and lives and killing the ball. From there the tests tap the revive button
 * or wait for the restart, then close the card early, late or not at all. A derived fixture
 * repeats the setup with the network off.
 */
#include <gtest/gtest.h>

#include "platform/ui/widgets.h"
#include "run/world.h"
#include "screens_rig.h"
#include "ui/ad_card_view.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;

// The screens with the game's own ad layer on the simulated network.
class ScreensAds : public testing::Test {
 protected:
  explicit ScreensAds(AdNetworkMode mode = AdNetworkMode::On)
      : rig(true, testing_screens::ContentUiFolder(), {540.0f, 960.0f},
            AdNetworkSettings{mode, 1.0, 1.0f, 5.0f}) {}

  PanelGame& game() { return rig.Screen<PanelGame>(UIConst::PANEL_GAME); }
  PanelGameOver& over() { return rig.Screen<PanelGameOver>(UIConst::PANEL_GAMEOVER); }
  AdCardView& card() { return *rig.screens()->adCard(); }
  PlayerController& ball() { return rig.world().player(); }
  // A failed ASSERT here returns from this helper only, and the calling test goes on.
  void ToGameOver(int32_t score, int32_t lives) {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(1.5f);  // the first advertisements load
    rig.Tap(game().startButton->object());
    ball().AddScore(score);
    // Dead takes one life, so the number is set one higher: lives = 1 sets 2, and the game over
    // sees 1.
    ball().life = lives + 1;
    ball().Dead(ball().curSeriesNum);
    rig.Frames(1);
    ASSERT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  }
  std::string CardText(const char* path) {
    // The path is relative to the card and must name an object with a Text, since the result is
    // used without a check.
    return rig.canvas().root().Find(std::string("Panel_AdCard/") + path)->Get<ui::Text>()->text();
  }

  ScreensRig rig;
};

TEST_F(ScreensAds, ReviveVideoWatchedToTheEndRevives) {
  ToGameOver(250, 1);
  rig.Tap(over().reviveAdsButton->object());
  ASSERT_TRUE(rig.Until([&] { return card().showing(); }, 1.0f));
  rig.Frames(2);
  EXPECT_TRUE(card().GetRoot()->activeSelf());
  EXPECT_EQ(CardText("Text_Title"), "Advertisement");
  EXPECT_EQ(CardText("Panel_Countdown/Text_Countdown"), "5");
  // Closing the card counts as watched only once its countdown has ended; the next test closes it
  // earlier and gets a skip.
  ASSERT_TRUE(rig.Until([&] { return card().countdownEnded(); }, 6.0f));
  rig.Frames(2);
  rig.Tap(card().closeButton->object());
  EXPECT_FALSE(card().showing());
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 1.0f));
  EXPECT_TRUE(game().playingFace());
  // The revive takes no further life: the one left after the death is still there, and so is the
  // score.
  EXPECT_EQ(ball().life, 1);
  EXPECT_EQ(ball().score, 250);
  EXPECT_TRUE(rig.Logged("ShowAD", "Type", "Revive"));
  EXPECT_TRUE(rig.Logged("FinishAD", "Type", "Revive"));
}

TEST_F(ScreensAds, ClosingTheVideoEarlyIsASkipAndTheCountdownGoesOn) {
  ToGameOver(250, 1);
  rig.Tap(over().reviveAdsButton->object());
  ASSERT_TRUE(rig.Until([&] { return card().showing(); }, 1.0f));
  rig.Seconds(1.0f);
  // The card covers the game over: a tap where the restart area is reaches only the card.
  rig.Tap(over().restartButton->object());
  EXPECT_FALSE(over().flow().collecting());
  rig.Tap(card().closeButton->object());
  rig.Seconds(1.0f);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  EXPECT_TRUE(rig.Logged("SkipAD", "Type", "Revive"));
  EXPECT_FALSE(rig.Logged("FinishAD"));
  // Two readings a second apart show the ring running down again, so the hold has ended with the
  // skip.
  const float fill = over().flow().ringFill();
  rig.Seconds(1.0f);
  EXPECT_LT(over().flow().ringFill(), fill);
}

TEST_F(ScreensAds, InterstitialAfterARestartIsPassedToTheHomeFace) {
  rig.resurrection = 1;
  // 50 points earn no coin and no life is left, so the restart comes after about 1 s, well within
  // the 3 s allowed below.
  ToGameOver(50, 0);
  ASSERT_TRUE(rig.Until([&] { return card().showing(); }, 3.0f));
  EXPECT_FALSE(card().rewarded());
  EXPECT_TRUE(rig.Logged("ShowAD", "Type", "ReStart"));
  rig.Frames(2);
  rig.Tap(card().closeButton->object());
  EXPECT_FALSE(card().showing());
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  EXPECT_TRUE(game().homeFace());
  // Closing this card at once still logs a finish, unlike a revive video closed early.
  EXPECT_TRUE(rig.Until([&] { return rig.Logged("FinishAD", "Type", "ReStart"); }, 1.0f));
}

class ScreensNoAds : public ScreensAds {
 protected:
  ScreensNoAds() : ScreensAds(AdNetworkMode::Off) {}
};

TEST_F(ScreensNoAds, ReviveButtonDoesNothingWithoutAnAdvertisement) {
  ToGameOver(250, 2);
  rig.Tap(over().reviveAdsButton->object());
  rig.Frames(2);
  EXPECT_FALSE(card().showing());
  EXPECT_FALSE(rig.Logged("ShowAD"));
  EXPECT_FALSE(over().flow().holding());
  // With no hold the 15 s countdown runs on as usual; 16 s leaves a little room.
  ASSERT_TRUE(rig.Until([&] { return over().flow().collecting(); }, 16.0f));
}

}  // namespace
}  // namespace marivex
