#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <string>

#include "economy_taps.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "run/game_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "support/log_capture.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/economy_screens.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/popup_chest_reward.h"
#include "ui/economy/popup_item.h"
#include "ui/economy/popup_support.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;
using testing_screens::ScriptedAds;

// The chest, the wheel and the support prompt as the home face shows them.
class EconomyHome : public testing::Test {
 protected:
  // Called by each test rather than from SetUp, so that a test can first change the parameters or
  // the store. It returns once the home panel is current and two more frames have run.
  void Start() {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Frames(2);
  }
  GameInfoController& progress() { return rig.host().progress(); }
  ItemChest& chest() { return *EconomyScreens::Instance()->chest(); }
  ItemTurntable& wheelButton() { return *EconomyScreens::Instance()->turntable(); }
  PopupChestReward& chestPopup() {
    return rig.Screen<PopupChestReward>(EconomyConst::POPUP_CHESTREWARD);
  }
  PopupTurntable& wheel() { return rig.Screen<PopupTurntable>(EconomyConst::POPUP_TURNTABLE); }
  PopupSupport& support() { return rig.Screen<PopupSupport>(EconomyConst::POPUP_SUPPORT); }
  // Both halves must hold: a popup is open now, and the manager's latest popup is the one with
  // this id.
  bool Open(const char* id) {
    return rig.manager().PopupOpen() && rig.manager().lastPopup() == rig.manager().ScreenOf(id);
  }
  bool Shown(const ui::UiObject& object) { return object.activeInHierarchy(); }
  // Taps `button`, then lets the advertisement it asked for be watched to the end.
  void WatchFrom(const ui::Button& button) {
    // The tap must add exactly one advertisement, which ties the outcome given below to this
    // button and not to an earlier show.
    const size_t before = rig.ads.shows.size();
    rig.Tap(button.object());
    ASSERT_EQ(rig.ads.shows.size(), before + 1);
    rig.ads.End(ScriptedAds::Outcome::Finished);
    rig.Frames(1);
  }
  // The support prompt is decided when the home panel is shown, so tests change the counters first
  // and then call this.
  void ShowHomeAgain() {
    rig.manager().ShowPanel(UIConst::PANEL_GAME);
    rig.Frames(1);
  }

  ScreensRig rig;
};

TEST_F(EconomyHome, AFreshInstallShowsAnOpenChestAndAFreeSpin) {
  Start();
  EXPECT_TRUE(Shown(*chest().GetRoot()));
  EXPECT_TRUE(Shown(*chest().notify));
  EXPECT_EQ(chest().countText->text(), "5");
  EXPECT_TRUE(Shown(chest().rewardText->object()));
  // Only the amount is looked for, since the label may carry other text around it.
  EXPECT_NE(chest().rewardText->text().find("50"), std::string::npos);
  EXPECT_FALSE(Shown(chest().countdown->object()));
  EXPECT_EQ(wheelButton().countText->text(), "5");
  EXPECT_FALSE(Shown(wheelButton().countdown->object()));
  rig.Tap(wheelButton().btn->object());
  EXPECT_TRUE(Open(EconomyConst::POPUP_TURNTABLE));
}

TEST_F(EconomyHome, AChestAdvertisementPaysAndOpensThePopup) {
  Start();
  // Rewards are measured as a difference, so the check holds whatever the balance was at the
  // start.
  const int32_t before = progress().money;
  WatchFrom(*chest().btn);
  EXPECT_EQ(progress().money - before, 50);
  EXPECT_EQ(progress().showChestAdTimes, 1);
  EXPECT_TRUE(rig.Logged("ShowAD", "Type", "Chest"));
  EXPECT_TRUE(rig.Logged("FinishAD", "Type", "Chest"));
  ASSERT_TRUE(Open(EconomyConst::POPUP_CHESTREWARD));
  EXPECT_EQ(chestPopup().rewardMoney, 50);
  // One of the five advertisements is used, and the popup and the home button must agree on the
  // four that remain.
  EXPECT_EQ(chestPopup().againCount->text(), "4");
  EXPECT_EQ(chest().countText->text(), "4");
}

TEST_F(EconomyHome, RepeatsFromOnePopupOpeningPayMoreEachTime) {
  rig.params["ChestRewardAddNumber"] = 10;
  Start();
  // The first advertisement comes from the home button and opens the popup; its pay is not part of
  // the list below.
  WatchFrom(*chest().btn);
  std::vector<int32_t> paid;
  for (int i = 0; i < 3; ++i) {
    const int32_t before = progress().money;
    WatchFrom(*chestPopup().againBtn);
    paid.push_back(progress().money - before);
  }
  // With a step of 10 the repeats pay 50, 50 + 10 and 50 + 20, so the first repeat still pays the
  // base amount.
  EXPECT_EQ(paid, (std::vector<int32_t>{50, 60, 70}));
  EXPECT_EQ(chestPopup().rewardMoney, 70);
}

TEST_F(EconomyHome, SkippedOrRefusedAdvertisementsPayAndCountNothing) {
  Start();
  rig.Tap(chest().btn->object());
  // A skipped advertisement was shown, so it leaves an entry in shows but brings no coins and no
  // count.
  rig.ads.End(ScriptedAds::Outcome::Skipped);
  rig.ads.rewardReady = false;
  rig.Tap(chest().btn->object());
  // The second tap found no advertisement ready and added no entry, so the single one is the
  // skipped show.
  EXPECT_EQ(rig.ads.shows.size(), 1u);
  EXPECT_EQ(progress().money, 0);
  EXPECT_EQ(progress().showChestAdTimes, 0);
  EXPECT_FALSE(rig.manager().PopupOpen());
}

TEST_F(EconomyHome, TheLastAdvertisementStartsTheWaitAndShorteningMovesItEarlier) {
  rig.params["ChestCount"] = 2;
  Start();
  EXPECT_EQ(chest().countText->text(), "2");
  WatchFrom(*chest().btn);
  WatchFrom(*chestPopup().againBtn);
  // Two advertisements at 50 coins each use up the count of 2, and the popup swaps its repeat
  // offer for the one that shortens the wait.
  EXPECT_EQ(progress().money, 100);
  EXPECT_FALSE(Shown(*chestPopup().watchAgain));
  EXPECT_TRUE(Shown(*chestPopup().reduceTime));
  rig.Seconds(1.1f);  // the heartbeat refreshes the button
  EXPECT_TRUE(Shown(chest().countdown->object()));
  EXPECT_FALSE(Shown(*chest().notify));
  // Only hours and minutes are compared, because the seconds keep running while the test plays. A
  // wait of a full day reads 23:59 once its first second has gone.
  EXPECT_EQ(chest().countdown->text().substr(0, 5), "23:59");
  WatchFrom(*chestPopup().reduceBtn);
  WatchFrom(*chestPopup().reduceBtn);
  EXPECT_TRUE(rig.Logged("ShowAD", "Type", "ChestReduce"));
  // Two shortenings take the wait from 23:59 down to 19:59, four hours together.
  EXPECT_NE(chestPopup().reduceCountdown->text().find("19:59"), std::string::npos)
      << chestPopup().reduceCountdown->text();
  EXPECT_EQ(progress().money, 100);  // shortening pays nothing
  EXPECT_EQ(progress().showChestAdTimes, 2);
  testing_screens::TapBackdrop(rig, chestPopup().panel->object());
  EXPECT_FALSE(rig.manager().PopupOpen());
  rig.Tap(chest().btn->object());  // used up: the popup with its shortened wait
  EXPECT_TRUE(Open(EconomyConst::POPUP_CHESTREWARD));
  EXPECT_EQ(chestPopup().rewardMoney, 0);
  // Two chest advertisements and two shortenings make four; the tap on the used-up chest must not
  // have started a fifth.
  EXPECT_EQ(rig.ads.shows.size(), 4u);
}

TEST_F(EconomyHome, AnEndedChestWaitOpensANewCycle) {
  // Seeded before Start: all five advertisements used, with a date long past, so the wait is over
  // by the time the screens run.
  rig.store().SetInt("ShowChestAdTimes", 5);
  rig.store().SetString("UpdateChestAdTime", "01/01/2020 00:00:00");
  Start();
  progress().Reset();
  rig.Seconds(1.1f);
  EXPECT_EQ(progress().showChestAdTimes, 0);
  EXPECT_EQ(chest().countText->text(), "5");
  EXPECT_FALSE(Shown(chest().countdown->object()));
}

TEST_F(EconomyHome, AfterTheFreeSpinTheWheelCountsDownAndOffersAdvertisementSpins) {
  rig.params["TurntableCount"] = 3;
  Start();
  EXPECT_EQ(wheelButton().countText->text(), "3");
  rig.Tap(wheelButton().btn->object());
  rig.Tap(wheel().btn->object());
  // The time is an upper limit on the spin; the wait ends as soon as the result popup is up.
  ASSERT_TRUE(rig.Until([&] { return Open(EconomyConst::POPUP_TURNTABLEREWARD); }, 10.0f));
  rig.Seconds(1.1f);
  EXPECT_EQ(wheelButton().countText->text(), "2");
  EXPECT_TRUE(Shown(wheelButton().countdown->object()));
  EXPECT_EQ(wheelButton().countdown->text().substr(0, 5), "23:59");
  rig.manager().HidePopup();
  rig.Tap(wheelButton().btn->object());  // no spin left: the result popup offers one
  auto& result = rig.Screen<PopupTurntableReward>(EconomyConst::POPUP_TURNTABLEREWARD);
  ASSERT_TRUE(Open(EconomyConst::POPUP_TURNTABLEREWARD));
  EXPECT_EQ(result.rewardMoney, 0);
  // Counting starts at 2 because the free spin was the first. A watched advertisement only leads
  // back to the wheel, which still has to be tapped to turn.
  for (int spin = 2; spin <= 3; ++spin) {
    WatchFrom(*result.againBtn);
    ASSERT_TRUE(Open(EconomyConst::POPUP_TURNTABLE));
    rig.Tap(wheel().btn->object());
    ASSERT_TRUE(rig.Until([&] { return Open(EconomyConst::POPUP_TURNTABLEREWARD); }, 10.0f));
  }
  // All three spins of the cycle are used, so the result popup no longer offers another.
  EXPECT_EQ(progress().turnTurntableTimes, 3);
  EXPECT_FALSE(result.againBtn->interactable);
}

// The remote values usually arrive after the home face is built: its buttons follow them from
// then on, and the wheel's badge counts what is left the moment a popup over it closes.
TEST_F(EconomyHome, ValuesServedAfterTheHomeFaceIsBuiltRuleItsButtons) {
  Start();
  rig.params["TurntableCount"] = 3;
  rig.params["ChestCount"] = 2;
  rig.params["ChestRewardNumber"] = 70;
  rig.Tap(wheelButton().btn->object());
  rig.Tap(wheel().btn->object());
  ASSERT_TRUE(rig.Until([&] { return Open(EconomyConst::POPUP_TURNTABLEREWARD); }, 10.0f));
  rig.manager().HidePopup();
  EXPECT_EQ(wheelButton().countText->text(), "2") << "the badge is refreshed with the popup gone";
  rig.Tap(wheelButton().btn->object());
  auto& result = rig.Screen<PopupTurntableReward>(EconomyConst::POPUP_TURNTABLEREWARD);
  for (int spin = 2; spin <= 3; ++spin) {
    WatchFrom(*result.againBtn);
    ASSERT_TRUE(Open(EconomyConst::POPUP_TURNTABLE));
    rig.Tap(wheel().btn->object());
    ASSERT_TRUE(rig.Until([&] { return Open(EconomyConst::POPUP_TURNTABLEREWARD); }, 10.0f));
  }
  rig.manager().HidePopup();
  EXPECT_FALSE(Shown(*wheelButton().notify)) << wheelButton().countText->text();
  rig.Seconds(1.1f);
  EXPECT_FALSE(Shown(*wheelButton().notify)) << wheelButton().countText->text();

  EXPECT_EQ(chest().countText->text(), "2");
  const int32_t before = progress().money;
  WatchFrom(*chest().btn);
  EXPECT_EQ(progress().money - before, 70) << "the served reward is paid";
  testing_screens::TapBackdrop(rig, chestPopup().panel->object());
  WatchFrom(*chest().btn);
  testing_screens::TapBackdrop(rig, chestPopup().panel->object());
  const size_t shows = rig.ads.shows.size();
  rig.Tap(chest().btn->object());  // both served advertisements watched: the wait, no third
  EXPECT_EQ(rig.ads.shows.size(), shows);
  EXPECT_TRUE(Open(EconomyConst::POPUP_CHESTREWARD));
}

// The waits the store writes itself follow the values the screens are served, not the built-in
// 24 hours and 2 hours.
TEST_F(EconomyHome, ServedWaitsRuleTheEndsTheStoreWrites) {
  rig.params["ChestCount"] = 1;
  rig.params["ChestCountdown"] = 6;
  rig.params["ChestReduceTime"] = 1;
  rig.params["TurntableCountdown"] = 5;
  Start();
  // The ends are stored to the whole second from the real clock: allow for the test's own time.
  const auto storedWait = [&](const char* key) {
    return progress().GetCountdownTimeSpan(rig.store().GetString(key, ""));
  };
  const auto near = [](TimeSpan wait, std::chrono::hours hours) {
    return wait <= TimeSpan(hours) && wait > TimeSpan(hours) - std::chrono::seconds{10};
  };
  WatchFrom(*chest().btn);
  EXPECT_TRUE(near(storedWait("UpdateChestAdTime"), std::chrono::hours{6}))
      << GameInfoController::GetRemainingTime(storedWait("UpdateChestAdTime"));
  ASSERT_TRUE(Open(EconomyConst::POPUP_CHESTREWARD));
  WatchFrom(*chestPopup().reduceBtn);
  EXPECT_TRUE(near(storedWait("UpdateChestAdTime"), std::chrono::hours{5}))
      << GameInfoController::GetRemainingTime(storedWait("UpdateChestAdTime"));
  rig.manager().HidePopup();
  rig.Seconds(1.1f);
  EXPECT_EQ(chest().countdown->text().substr(0, 5), "04:59");

  rig.Tap(wheelButton().btn->object());
  rig.Tap(wheel().btn->object());
  ASSERT_TRUE(rig.Until([&] { return Open(EconomyConst::POPUP_TURNTABLEREWARD); }, 10.0f));
  EXPECT_TRUE(near(storedWait("UpdateTurntableAdTime"), std::chrono::hours{5}))
      << GameInfoController::GetRemainingTime(storedWait("UpdateTurntableAdTime"));
  rig.Seconds(1.1f);
  EXPECT_EQ(wheelButton().countdown->text().substr(0, 5), "04:59");
}

TEST_F(EconomyHome, TheSupportPromptComesOnceOnTheTenthWorldAfterARun) {
  Start();
  EXPECT_FALSE(Open(EconomyConst::POPUP_SUPPORT));  // no run yet in this launch
  // Counts a run for this launch; without it the number of worlds alone does not bring the prompt.
  progress().UpdateLocalPlayTimes();
  rig.world().controller().playeTimes = 9;
  ShowHomeAgain();
  EXPECT_FALSE(Open(EconomyConst::POPUP_SUPPORT));
  rig.world().controller().playeTimes = 10;
  ShowHomeAgain();
  ASSERT_TRUE(Open(EconomyConst::POPUP_SUPPORT));
  // The stored mark is checked before the prompt is dismissed, so it is showing the prompt that
  // sets it, not accepting it.
  EXPECT_FALSE(rig.store().GetString("IsReview", "").empty());
  testing_screens::TapBackdrop(rig, support().panel->object());
  EXPECT_FALSE(rig.manager().PopupOpen());
  EXPECT_EQ(progress().money, 0);
  // Another ten worlds later the prompt stays away, even though it was only dismissed and never
  // accepted.
  rig.world().controller().playeTimes = 20;
  ShowHomeAgain();
  EXPECT_FALSE(Open(EconomyConst::POPUP_SUPPORT));
}

TEST_F(EconomyHome, AcceptingTheSupportPromptPaysAHundredCoinsAndNamesTheStorePage) {
  Start();
  progress().UpdateLocalPlayTimes();
  rig.world().controller().playeTimes = 10;
  ShowHomeAgain();
  ASSERT_TRUE(Open(EconomyConst::POPUP_SUPPORT));
  // Created just before the tap, so that the line with the store page is looked for among what
  // accepting logs.
  test::LogCapture log;
  rig.Tap(support().bottomBtn->object());
  EXPECT_TRUE(Open(EconomyConst::POPUP_ITEM));  // the coins shown with their count
  EXPECT_EQ(rig.Screen<PopupItem>(EconomyConst::POPUP_ITEM).numText->text(), "X100");
  EXPECT_EQ(progress().money, 100);
  EXPECT_TRUE(rig.Logged("Support"));
  EXPECT_TRUE(std::any_of(log.infos.begin(), log.infos.end(), [](const std::string& line) {
    return line.find(EconomyScreens::kStorePage) != std::string::npos;
  }));
}

// The support prompt opening over an announcement took the popup record from it, so the
// announcement stayed up with nothing able to close it and the next tap led into the shop.
TEST_F(EconomyHome, AnAnnouncementDueWithTheSupportPromptKeepsOnePopupThatCloses) {
  Start();
  progress().UpdateLocalPlayTimes();
  progress().UpdateScore(1000000);  // reaches every score achievement
  rig.world().controller().playeTimes = 10;
  ShowHomeAgain();
  ASSERT_TRUE(Open(EconomyConst::POPUP_ITEM));
  // Both popups were due at once; the announcement is shown and the prompt's own root must stay
  // inactive beneath it.
  EXPECT_FALSE(support().GetRoot()->activeSelf());
  rig.manager().HidePopup();
  rig.Frames(1);
  // The root is checked as well as the manager's record, since a popup can remain on screen after
  // the manager has lost track of it.
  EXPECT_FALSE(rig.Screen<PopupItem>(EconomyConst::POPUP_ITEM).GetRoot()->activeSelf());
  EXPECT_FALSE(rig.manager().PopupOpen());
}

TEST_F(EconomyHome, AnEvaluationOfZeroSwitchesThePromptOff) {
  // Everything else matches the test that gets the prompt at ten worlds, so the missing prompt is
  // down to this value.
  rig.params["Evaluation"] = 0;
  Start();
  progress().UpdateLocalPlayTimes();
  rig.world().controller().playeTimes = 10;
  ShowHomeAgain();
  EXPECT_FALSE(Open(EconomyConst::POPUP_SUPPORT));
}

TEST(PopupSupportText, IsReviewIsTheElapsedTimeAsDaysAndClock) {
  const std::string text = PopupSupport::ElapsedSinceEpoch();
  // The text holds two dots, one after the days and one before the fraction. The search from the
  // front finds the first, so the part before it is the whole number of days.
  const size_t dot = text.find('.');
  ASSERT_NE(dot, std::string::npos);
  EXPECT_GT(std::stol(text.substr(0, dot)), 20000);         // days since 1970, after 2024
  // Counting from the first dot, the rest is 17 characters: the dot, eight for the clock, the
  // second dot and seven digits of fraction.
  EXPECT_EQ(text.size() - dot, 1u + 8u + 1u + 7u) << text;  // .hh:mm:ss.fffffff
}

}  // namespace
}  // namespace marivex
