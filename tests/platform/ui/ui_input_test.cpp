#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/widgets.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

using testing_ui::Finger;
using testing_ui::FixtureAtlas;
using testing_ui::FixtureFolder;

// The test screen on a 540 x 960 canvas, with a click counter on each of its buttons.
class UiInput : public testing::Test {
 protected:
  void SetUp() override {
    UiLibrary library(FixtureFolder() / "content", &FixtureAtlas());
    std::string error;
    std::unique_ptr<UiObject> screen = library.LoadScreen("Panel_Test", error);
    ASSERT_NE(screen, nullptr) << error;
    screen_ = &canvas_.root().AddChild(std::move(screen));
    start_ = RequireChild<Button>(*screen_, "Panel_Center/Button_Start", error);
    help_ = RequireChild<Button>(*screen_, "Panel_Center/Button_Help", error);
    hidden_ = RequireChild<Button>(*screen_, "Panel_Hidden", error);
    ASSERT_TRUE(start_ && help_ && hidden_) << error;
    start_->onClick.Add([this] { ++startClicks_; });
    help_->onClick.Add([this] { ++helpClicks_; });
    hidden_->onClick.Add([this] { ++hiddenClicks_; });
    canvas_.Layout();
  }

  glm::vec2 CentreOf(const char* path) const {
    const UiObject* object = screen_->Find(path);
    return object->TransformPoint(object->placedRect().center());
  }
  // A canvas point at a fraction of an object's rectangle from its lower-left corner.
  glm::vec2 PointIn(const char* path, glm::vec2 fraction) const {
    const UiObject* object = screen_->Find(path);
    const Rect& rect = object->placedRect();
    return object->TransformPoint(rect.min + rect.size * fraction);
  }

  UiCanvas canvas_;
  UiObject* screen_ = nullptr;
  Button* start_ = nullptr;
  Button* help_ = nullptr;
  Button* hidden_ = nullptr;
  int startClicks_ = 0, helpClicks_ = 0, hiddenClicks_ = 0;
};

TEST_F(UiInput, ATapOnAButtonClicksItOnce) {
  Finger finger(canvas_);
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 1);
  // The label on the button takes no hits, so a tap on it reaches the button.
  finger.Tap(CentreOf("Panel_Center/Button_Start/Text"));
  EXPECT_EQ(startClicks_, 2);
  EXPECT_EQ(helpClicks_ + hiddenClicks_, 0);
}

TEST_F(UiInput, HitsFollowTheDrawingOrderFromTheTop) {
  Finger finger(canvas_);
  // The cover, drawn after the help button, takes the hit where they overlap.
  finger.Tap(PointIn("Panel_Center/Image_Cover", {0.2f, 0.8f}));
  EXPECT_EQ(helpClicks_, 0);
  EXPECT_EQ(canvas_.Raycast(PointIn("Panel_Center/Image_Cover", {0.2f, 0.8f})),
            screen_->Find("Panel_Center/Image_Cover"));
  // Where only the help button lies it gets the click; an image that takes no hits above it,
  // a group that lets the pointer through and an inactive whole-screen button do not matter.
  finger.Tap(PointIn("Panel_Center/Button_Help", {0.1f, 0.1f}));
  finger.Tap(PointIn("Panel_Center/Image_Ignored", {0.5f, 0.5f}));
  EXPECT_EQ(helpClicks_, 2);
  EXPECT_EQ(hiddenClicks_, 0);
  // Shown, the clear whole-screen button takes every tap.
  screen_->Find("Panel_Hidden")->SetActive(true);
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(hiddenClicks_, 1);
  EXPECT_EQ(startClicks_, 0);
}

TEST_F(UiInput, AHitOnATurnedObjectFollowsItsShape) {
  // The ring is turned 45 degrees: its rectangle's corner lies off the corner of its box.
  const glm::vec2 centre = CentreOf("Image_Ring");
  EXPECT_EQ(canvas_.Raycast(centre + glm::vec2(0.0f, 85.0f)), screen_->Find("Image_Ring"));
  EXPECT_NE(canvas_.Raycast(centre + glm::vec2(60.0f, 60.0f)), screen_->Find("Image_Ring"));
}

TEST_F(UiInput, ReleasingOffTheButtonIsNoClickAndThePressedLookFollowsTheFinger) {
  Finger finger(canvas_);
  finger.Down(CentreOf("Panel_Center/Button_Start"));
  EXPECT_TRUE(start_->pressed());
  EXPECT_NE(start_->Offset(), glm::vec2(0.0f));
  finger.Move(CentreOf("Panel_Center/Button_Help"));
  EXPECT_EQ(start_->Offset(), glm::vec2(0.0f));
  finger.Move(CentreOf("Panel_Center/Button_Start"));
  EXPECT_NE(start_->Offset(), glm::vec2(0.0f));
  finger.Move(CentreOf("Panel_Center/Button_Help"));
  finger.Up();
  EXPECT_EQ(startClicks_ + helpClicks_, 0);
  EXPECT_FALSE(start_->pressed());
}

TEST_F(UiInput, SwitchedOffInputReachesNothingAndLetsGoOfAPressWithoutAClick) {
  Finger finger(canvas_);
  canvas_.SetInputEnabled(false);
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 0);

  canvas_.SetInputEnabled(true);
  finger.Down(CentreOf("Panel_Center/Button_Start"));
  EXPECT_TRUE(start_->pressed());
  canvas_.SetInputEnabled(false);
  EXPECT_FALSE(start_->pressed());
  canvas_.SetInputEnabled(true);
  finger.Up();
  EXPECT_EQ(startClicks_, 0);
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 1);
}

TEST_F(UiInput, ADisabledButtonOrGroupTakesTheHitButDoesNotClick) {
  Finger finger(canvas_);
  start_->interactable = false;
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 0);
  start_->interactable = true;
  screen_->Find("Panel_Center")->Add<CanvasGroup>().interactable = false;
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 0);
}

TEST_F(UiInput, AButtonThatHidesItsScreenOnClickIsSafe) {
  Finger finger(canvas_);
  start_->onClick.Add([this] { screen_->Find("Panel_Center")->Destroy(); });
  finger.Tap(CentreOf("Panel_Center/Button_Start"));
  EXPECT_EQ(startClicks_, 1);
  EXPECT_EQ(screen_->Find("Panel_Center"), nullptr);
  finger.Frame();
}

}  // namespace
}  // namespace marivex::ui
