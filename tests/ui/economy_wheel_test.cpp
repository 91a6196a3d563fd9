#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "platform/storage/key_value_store.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "screens_rig.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;
using testing_screens::ScriptedAds;

class EconomyWheel : public testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  }
  GameInfoController& progress() { return rig.host().progress(); }
  PopupTurntable& wheel() { return rig.Screen<PopupTurntable>(EconomyConst::POPUP_TURNTABLE); }
  PopupTurntableReward& result() {
    return rig.Screen<PopupTurntableReward>(EconomyConst::POPUP_TURNTABLEREWARD);
  }
  bool Open(const char* id) {
    return rig.manager().PopupOpen() && rig.manager().lastPopup() == rig.manager().ScreenOf(id);
  }
  // Takes the middle of the object's own rectangle through its transform, so a label's point moves
  // with the turning disc.
  glm::vec2 Centre(const ui::UiObject& object) {
    return object.TransformPoint(object.LocalRect().center());
  }
  // The prize printed on the sector whose label lies nearest the pointer's tip, as drawn.
  int PrizeUnderPointer() {
    // Brings the layout up to date, so that the positions measured below belong to the current
    // angle of the disc.
    rig.canvas().Layout();
    const ui::UiObject& content = *rig.canvas().root().Find("Popup_Turntable/Content");
    const glm::vec2 tip = Centre(*content.Find("Pointer"));
    float nearest = std::numeric_limits<float>::max();
    std::string prize;
    for (int k = 0; k < 16; ++k) {
      // All 16 labels are compared by distance to the pointer, and the nearest gives the prize.
      // Its text has to be a plain number for the conversion below.
      const ui::UiObject& label = *content.Find("Turntable/Sector_" + std::to_string(k) + "/Text");
      const float distance = glm::distance(Centre(label), tip);
      if (distance < nearest) {
        nearest = distance;
        prize = label.Get<ui::Text>()->text();
      }
    }
    return std::stoi(prize);
  }

  ScreensRig rig;
};

TEST_F(EconomyWheel, SectorBoundariesFollowTheDiscAngle) {
  // A sector spans 22.5 degrees and owns its lower edge: 337.4 still falls in 14, while 337.5
  // starts 15. Negative angles wrap round, so -10 counts as 350 and also gives 15.
  const struct {
    float degrees;
    int sector;
  } cases[] = {{315.0f, 14}, {337.4f, 14}, {337.5f, 15}, {0.0f, 0}, {359.99f, 15}, {-10.0f, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(PopupTurntable::SectorAt(c.degrees), c.sector) << c.degrees;
  }
  EXPECT_EQ(PopupTurntable::FanValues[14], 500);
}

TEST_F(EconomyWheel, EverySectorPaysThePrizeDrawnUnderThePointer) {
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
  for (int k = 0; k < 16; ++k) {
    // Close to the lower edge, in the middle and close to the upper edge, where a shift between
    // drawing and arithmetic would show first. Sector 2, for example, is tried at 45.05, 56.25 and
    // 67.45 degrees.
    for (const float into : {0.05f, 11.25f, 22.45f}) {
      SCOPED_TRACE("sector " + std::to_string(k) + " +" + std::to_string(into));
      wheel().turntable->SetRotation(22.5f * static_cast<float>(k) + into);
      const int drawn = PrizeUnderPointer();
      const int32_t before = progress().money;
      // Pays for the angle set above without a spin, which lets every sector be reached exactly.
      wheel().Done();
      EXPECT_EQ(progress().money - before, drawn);
      EXPECT_EQ(drawn, PopupTurntable::FanValues[static_cast<size_t>(k)]);
      rig.manager().HidePopup();
      // The popup is closed and shown again so that the next pass starts from a wheel that is open
      // and has not paid yet.
      rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
    }
  }
}

TEST_F(EconomyWheel, TheFreeSpinEasesOutAndPaysTheSectorItStopsOn) {
  ASSERT_EQ(progress().canTrunTurntableTimes, 1);
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
  rig.Frames(2);
  const int32_t before = progress().money;
  rig.Tap(wheel().btn->object());
  EXPECT_FALSE(wheel().isStop());
  EXPECT_TRUE(rig.Logged("UseTurntable"));
  const float startSpeed = wheel().mInitSpeed();
  // The speed is read only after the tap has returned, and the bound leaves 3 of slack below 300.
  EXPECT_GE(startSpeed, 300.0f - 3.0f);
  rig.Tap(wheel().panel->object());  // the backdrop does not close a turning wheel
  EXPECT_TRUE(Open(EconomyConst::POPUP_TURNTABLE));
  float lastSpeed = wheel().mInitSpeed();
  int drawn = 0;
  while (!wheel().isStop()) {
    // Read before the frame runs, because once the wheel has stopped the result popup has already
    // taken over.
    drawn = PrizeUnderPointer();
    rig.Frames(1);
    // Equal speeds are allowed, but the wheel must not gain speed at any point on its way to the
    // stop.
    EXPECT_LE(wheel().mInitSpeed(), lastSpeed);
    lastSpeed = wheel().mInitSpeed();
    // Ends the test if the wheel should never come to rest, instead of looping forever.
    ASSERT_LT(rig.now(), 30.0f);
  }
  // The disc moved less than a sector in the last frame, so what was under the pointer is paid.
  EXPECT_EQ(progress().money - before, drawn);
  EXPECT_TRUE(Open(EconomyConst::POPUP_TURNTABLEREWARD));
  EXPECT_EQ(result().rewardMoney, drawn);
  EXPECT_EQ(progress().canTrunTurntableTimes, 0);
  EXPECT_EQ(progress().turnTurntableTimes, 1);
  // Only the last eight characters are compared, the clock itself, whatever text the label puts
  // before it.
  EXPECT_EQ(result().spinCountdown->text().substr(result().spinCountdown->text().size() - 8),
            "23:59:59");
}

// How a spin ends when the game draws `framesPerSecond` frames a second.
struct SpinEnd {
  float rotation = 0;
  float seconds = 0;
};

SpinEnd SpinAt(float framesPerSecond, std::uint64_t seed = 1) {
  ScreensRig rig(true, testing_screens::ContentUiFolder(), {540.0f, 960.0f}, std::nullopt,
                 std::nullopt, seed);
  rig.Start();
  EXPECT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
  auto& wheel = rig.Screen<PopupTurntable>(EconomyConst::POPUP_TURNTABLE);
  wheel.Turn();
  const float start = rig.now();
  SpinEnd end;
  while (!wheel.isStop() && rig.now() - start < 30.0f) {
    end.rotation = wheel.turntable->rect().rotation;
    rig.host().Frame(1.0f / framesPerSecond);
  }
  end.seconds = rig.now() - start;
  end.rotation = wheel.turntable->rect().rotation;
  EXPECT_TRUE(wheel.isStop());
  return end;
}

TEST(EconomyWheelSpin, ASpinTurnsAsFarAndAsLongAtTwentyFramesASecondAsAtSixty) {
  const SpinEnd sixty = SpinAt(60.0f);
  const SpinEnd twenty = SpinAt(20.0f);
  EXPECT_NEAR(twenty.seconds, sixty.seconds, 0.05f + 1e-3f);
  EXPECT_FLOAT_EQ(twenty.rotation, sixty.rotation);
  EXPECT_EQ(PopupTurntable::SectorAt(twenty.rotation), PopupTurntable::SectorAt(sixty.rotation));
  // 300 to 499 degrees a second, 1.5 lost at each 0.02 s step: 4 to 6.7 seconds.
  EXPECT_GE(sixty.seconds, 4.0f - 0.05f);
  EXPECT_LE(sixty.seconds, 6.7f + 0.05f);
}

TEST(EconomyWheelSpin, TheScreensSeedDrawsTheSpin) {
  EXPECT_FLOAT_EQ(SpinAt(60.0f, 5).rotation, SpinAt(60.0f, 5).rotation);
  std::set<float> stops;
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) stops.insert(SpinAt(60.0f, seed).rotation);
  EXPECT_GT(stops.size(), 1u) << "every seed stops the first spin at the same angle";
}

TEST_F(EconomyWheel, AWatchedAdvertisementGrantsASpinThatSurvivesQuitting) {
  // Uses up the free spin, so the spin found further down can only come from the advertisement.
  progress().TurnTurntable();
  const std::any data = PopupTurntableReward::Data{0};
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLEREWARD, &data);
  rig.Frames(1);
  rig.Tap(result().againBtn->object());
  ASSERT_EQ(rig.ads.shows.size(), 1u);
  rig.ads.End(ScriptedAds::Outcome::Finished);
  EXPECT_TRUE(rig.Logged("ShowAD", "Type", "Turntable"));
  EXPECT_TRUE(rig.Logged("FinishAD", "Type", "Turntable"));
  EXPECT_EQ(progress().canTrunTurntableTimes, 1);
  // Read from the store and not from memory, as the store is what a later launch starts from.
  EXPECT_EQ(rig.store().GetInt("CanTrunTurntableTimes", -1), 1);
  EXPECT_TRUE(Open(EconomyConst::POPUP_TURNTABLE));
}

TEST_F(EconomyWheel, NoAdvertisementReadyGrantsNothing) {
  progress().TurnTurntable();
  // The button can still be tapped, but no advertisement can be shown, so the popup stays and no
  // spin is added.
  rig.ads.rewardReady = false;
  const std::any data = PopupTurntableReward::Data{0};
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLEREWARD, &data);
  rig.Frames(1);
  rig.Tap(result().againBtn->object());
  EXPECT_TRUE(rig.ads.shows.empty());
  EXPECT_EQ(progress().canTrunTurntableTimes, 0);
  EXPECT_TRUE(Open(EconomyConst::POPUP_TURNTABLEREWARD));
}

TEST_F(EconomyWheel, AfterFiveSpinsInACycleTheSpinAgainButtonIsOff) {
  // Calling progress directly uses up the cycle's five spins without turning the wheel or watching
  // advertisements.
  for (int i = 0; i < 5; ++i) progress().TurnTurntable();
  const std::any data = PopupTurntableReward::Data{50};
  rig.manager().ShowPopup(EconomyConst::POPUP_TURNTABLEREWARD, &data);
  rig.Frames(1);
  EXPECT_FALSE(result().againBtn->interactable);
  // The tap checks that the button really ignores input, not just that its flag is off.
  rig.Tap(result().againBtn->object());
  EXPECT_TRUE(rig.ads.shows.empty());
}

}  // namespace
}  // namespace marivex
