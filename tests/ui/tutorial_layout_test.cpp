// Where the tutorial's stops put their texts and overlays: nothing the player must read lies
// over another thing shown, at a phone's size and at a tall notched one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "layout_check.h"
#include "platform/gfx/camera.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "screens_rig.h"
#include "tutorial_play.h"
#include "ui/screen_point.h"
#include "ui/screens/panel_game.h"

namespace marivex {
namespace {

using testing_screens::BoxAround;
using testing_screens::InkBox;
using testing_screens::Overlap;
using testing_screens::ScreensRig;

// Something drawn, with its box on the canvas. Things of one group may lie over each other (the
// row and the ball in the scene, the bar and its crown).
struct Shown {
  std::string name;
  std::string group;
  ui::Rect box;
};

class TutorialLayout : public testing::TestWithParam<glm::vec2> {
 protected:
  TutorialLayout()
      : rig(/*tutorialDone=*/false, testing_screens::ContentUiFolder(), GetParam()),
        pilot(rig.host(), Autopilot::Policy::Best, 0.0f, 3) {}

  PanelGame& game() { return rig.Screen<PanelGame>(UIConst::PANEL_GAME); }
  ui::UiObject& guideLayer() { return *game().panel_Guide; }
  ui::UiObject& Object(const std::string& path) {
    ui::UiObject* object = rig.canvas().root().Find("Panel_Game/" + path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }

  glm::vec2 CanvasPoint(glm::vec3 world) {
    const glm::vec2 screen = rig.canvas().screenSize();
    const glm::vec3 point = WorldToScreenPoint(rig.world().camera(), world, screen);
    return rig.canvas().ScreenToCanvas(glm::vec2(point.x, screen.y - point.y));
  }
  // The box of a cube of `size` road units around `node`, turned as `axes` is, on the canvas.
  ui::Rect WorldBox(const Node& node, float size, const Node& axes) {
    std::vector<glm::vec2> corners;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 offset((corner & 1 ? 0.5f : -0.5f), (corner & 2 ? 0.5f : -0.5f),
                             (corner & 4 ? 0.5f : -0.5f));
      corners.push_back(CanvasPoint(node.position() + axes.right() * offset.x * size +
                                    axes.up() * offset.y * size +
                                    axes.forward() * offset.z * size));
    }
    return BoxAround(corners);
  }
  // Everything the stop shows that a player reads or aims at.
  std::vector<Shown> WhatTheStopShows() {
    rig.canvas().Layout();
    std::vector<Shown> shown;
    const auto text = [&](const std::string& path, const std::string& group) {
      ui::UiObject& object = Object(path);
      const ui::Text& widget = *object.Get<ui::Text>();
      if (object.activeInHierarchy() && !widget.text().empty())
        shown.push_back({path, group, InkBox(widget, rig.ui().fonts())});
    };
    const auto picture = [&](const std::string& path, const std::string& group) {
      ui::UiObject& object = Object(path);
      if (object.activeInHierarchy()) shown.push_back({path, group, object.canvasBounds()});
    };
    text("Panel_Guide/Text_Tip", "text");
    text("Panel_Guide/Text_Tip2", "text 2");
    for (const char* lane : {"Panel_LeftObstacle", "Panel_MiddleObstacle", "Panel_RightObstacle"}) {
      const std::string path = std::string("Panel_Guide/") + lane;
      picture(path + "/Image_RightTip", path);
      picture(path + "/Image_WrongTip", path);
      text(path + "/Text_Score", path + " score");
      text(path + "/Text_Combo", path + " combo");
    }
    picture("Panel_PlayeTop/Image_BarFloor", "bar");
    picture("Panel_PlayeTop/Image_BarFloor2/Image_CrownLine", "bar");
    text("Panel_PlayeTop/Text_CurScore", "bar label");
    text("Panel_PlayeTop/Text_TagScore", "bar label");
    text("Panel_PlayeTop/Text_BigCurScore", "score");
    text("Panel_PlayeTop/Text_Tip", "tip");
    text("Panel_PlayeBotton/Text_ScoreTip", "plus lines");
    World& world = rig.world();
    ObstacleTriple* row = world.obstacles().GetNextObstacleArray(world.player().curSeriesNum);
    EXPECT_NE(row, nullptr);
    if (row) {
      for (int lane = 0; lane < 3; ++lane) {
        const Node& body = *(*row)[lane]->node().Find("Welter");
        shown.push_back({"obstacle " + std::to_string(lane), "scene",
                         WorldBox(body, body.lossyScale().y, (*row)[lane]->node())});
      }
    }
    // The ball, round, seen square-on; the scene's own things may hide each other.
    shown.push_back({"ball", "scene",
                     WorldBox(world.ball(), world.ball().lossyScale().y, world.camera().node())});
    return shown;
  }

  void ExpectNothingOverlaps(const char* moment) {
    SCOPED_TRACE(moment);
    const std::vector<Shown> shown = WhatTheStopShows();
    const ui::Rect screen{-rig.canvas().size() * 0.5f, rig.canvas().size()};
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const ui::Rect& box = shown[i].box;
      EXPECT_TRUE(screen.Contains(box.min) && screen.Contains(box.max()))
          << shown[i].name << " leaves the screen";
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        if (shown[i].group == shown[j].group) continue;
        EXPECT_FALSE(Overlap(box, shown[j].box)) << shown[i].name << " lies over " << shown[j].name;
      }
    }
  }

  ScreensRig rig;
  Autopilot pilot;
};

TEST_P(TutorialLayout, BothStopsShowTheirTextsAndOverlaysApart) {
  rig.Start();
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  rig.Tap(game().startButton->object());
  // A combo tip and plus-number lines are rising whenever a stop comes.
  int frame = 0;
  const auto keepTipsRising = [&] {
    if (frame++ % 10 != 0) return;
    game().GetCombo(3);
    game().GetScore(4, 3);
  };

  ASSERT_TRUE(testing_screens::PlayToTheNextStop(rig, pilot, guideLayer(), 30.0f, keepTipsRising));
  ExpectNothingOverlaps("the first stop");
  rig.Seconds(0.6f);
  rig.Tap(guideLayer());

  ASSERT_TRUE(testing_screens::PlayToTheNextStop(rig, pilot, guideLayer(), 60.0f, keepTipsRising));
  ExpectNothingOverlaps("the second stop");
  rig.Seconds(0.6f);
  rig.Tap(guideLayer());
  ASSERT_TRUE(guideLayer().activeSelf());
  ExpectNothingOverlaps("the last page");
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialLayout,
                         testing::Values(glm::vec2(540.0f, 960.0f), glm::vec2(1125.0f, 2436.0f)),
                         testing_screens::SizeName);

}  // namespace
}  // namespace marivex
