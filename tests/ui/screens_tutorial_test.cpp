#include <gtest/gtest.h>

#include "platform/gfx/camera.h"
#include "platform/gfx/mesh.h"
#include "platform/storage/key_value_store.h"
#include "progress/str_data.h"
#include "run/autopilot.h"
#include "run/infinite_track.h"
#include "run/obstacle_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "tutorial_play.h"
#include "ui/screen_point.h"
#include "ui/screens/panel_game.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;

class ScreensTutorial : public testing::Test {
 protected:
  // The pilot is built on the rig's host, so rig has to stay declared before it.
  ScreensTutorial()
      : rig(/*tutorialDone=*/false), pilot(rig.host(), Autopilot::Policy::Best, 0.0f, 3) {}

  PanelGame& game() { return rig.Screen<PanelGame>(UIConst::PANEL_GAME); }
  ui::UiObject& guideLayer() { return *game().panel_Guide; }
  bool PlayUntilStop(float seconds) {
    return testing_screens::PlayToTheNextStop(rig, pilot, guideLayer(), seconds);
  }
  int Active(const char* name) {
    int count = 0;
    for (const char* lane : {"Panel_LeftObstacle", "Panel_MiddleObstacle", "Panel_RightObstacle"}) {
      count += guideLayer().Find(std::string(lane) + "/" + name)->activeSelf() ? 1 : 0;
    }
    return count;
  }
  std::string Text(const char* path) { return guideLayer().Find(path)->Get<ui::Text>()->text(); }
  // At a stop, the row the tutorial points at stands on a drawn section of the road and nearer
  // than where the road fades into the sky.
  void ExpectTheNextRowOnTheDrawnRoad() {
    World& world = rig.world();
    ObstacleTriple* row = world.obstacles().GetNextObstacleArray(world.player().curSeriesNum);
    ASSERT_NE(row, nullptr);
    const glm::vec3 camera = world.camera().node().position();
    for (int lane = 0; lane < 3; ++lane) {
      const glm::vec3 obstacle = (*row)[lane]->node().position();
      EXPECT_LT(glm::distance(camera, obstacle), rig.tuning().renderLook.fogEnd) << "lane " << lane;
      bool onASection = false;
      for (const MeshPtr& section : world.track().sectionMeshes()) {
        const MeshBounds& bounds = section->bounds();
        onASection = onASection || (section->vertexCount() > 0 && obstacle.x >= bounds.min.x &&
                                    obstacle.x <= bounds.max.x && obstacle.z >= bounds.min.z &&
                                    obstacle.z <= bounds.max.z);
      }
      EXPECT_TRUE(onASection) << "lane " << lane << " stands beyond the drawn road";
    }
  }

  ScreensRig rig;
  Autopilot pilot;
};

TEST_F(ScreensTutorial, TwoStopsThenTheLastPageFinishTheTutorial) {
  rig.Start();
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  rig.Tap(game().startButton->object());

  ASSERT_TRUE(PlayUntilStop(30.0f));
  EXPECT_TRUE(rig.world().controller().isPause);
  ExpectTheNextRowOnTheDrawnRoad();
  EXPECT_EQ(Text("Text_Tip"), StrData::GetStr(STR::GUIDETIP1));
  EXPECT_EQ(Active("Image_RightTip") + Active("Image_WrongTip"), 3);
  EXPECT_EQ(rig.world().obstacles().pausePassCPNum, 24);
  // A tap within half a second of the stop is not taken.
  rig.Tap(guideLayer());
  EXPECT_TRUE(guideLayer().activeSelf());
  rig.Seconds(0.5f);
  rig.Tap(guideLayer());
  EXPECT_FALSE(guideLayer().activeSelf());
  EXPECT_FALSE(rig.world().controller().isPause);

  ASSERT_TRUE(PlayUntilStop(60.0f));
  ExpectTheNextRowOnTheDrawnRoad();
  EXPECT_EQ(Text("Text_Tip"), StrData::GetStr(STR::GUIDETIP2));
  EXPECT_EQ(Active("Image_RightTip") + Active("Image_WrongTip"), 0);
  EXPECT_EQ(Text("Panel_MiddleObstacle/Text_Score").rfind('+', 0), 0u);
  rig.Seconds(0.6f);
  rig.Tap(guideLayer());  // the last page
  EXPECT_TRUE(guideLayer().activeSelf());
  EXPECT_EQ(Text("Text_Tip"), StrData::GetStr(STR::GUIDETIP3));
  EXPECT_EQ(Text("Text_Tip2"), StrData::GetStr(STR::GUIDETIP4));
  EXPECT_EQ(rig.store().GetString("IsGuide", ""), "False");
  EXPECT_EQ(rig.world().controller().isGuide, "False");
  rig.Seconds(0.6f);
  rig.Tap(guideLayer());
  EXPECT_FALSE(guideLayer().activeSelf());
  EXPECT_FALSE(rig.world().controller().isPause);
  EXPECT_EQ(game().guide().guideStatus(), 3);
  EXPECT_EQ(game().guide().pausePassCPNum(), 0);
}

// A window resized at a stop: each overlay goes to where its obstacle's top now appears.
TEST_F(ScreensTutorial, TheStopsOverlaysFollowAResizedWindow) {
  rig.Start();
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  rig.Tap(game().startButton->object());
  ASSERT_TRUE(PlayUntilStop(30.0f));
  PointerInput& pointer = rig.host().input();
  pointer.screenWidth = 1125.0f;
  pointer.screenHeight = 2436.0f;
  rig.Frames(2);
  rig.canvas().Layout();
  ASSERT_EQ(rig.canvas().screenSize(), glm::vec2(1125.0f, 2436.0f));

  World& world = rig.world();
  ObstacleTriple* row = world.obstacles().GetNextObstacleArray(world.player().curSeriesNum);
  ASSERT_NE(row, nullptr);
  const char* lanes[] = {"Panel_LeftObstacle", "Panel_MiddleObstacle", "Panel_RightObstacle"};
  for (int lane = 0; lane < 3; ++lane) {
    const Node& obstacle = (*row)[lane]->node();
    const glm::vec3 top =
        obstacle.position() + obstacle.up() * (obstacle.Find("Welter")->lossyScale().y * 0.5f);
    const glm::vec2 screen = rig.canvas().screenSize();
    const glm::vec3 point = WorldToScreenPoint(world.camera(), top, screen);
    const glm::vec2 expected = rig.canvas().ScreenToCanvas(glm::vec2(point.x, screen.y - point.y));
    const glm::vec2 placed = guideLayer().Find(lanes[lane])->canvasPosition();
    EXPECT_NEAR(placed.x, expected.x, 0.5f) << lanes[lane];
    EXPECT_NEAR(placed.y, expected.y, 0.5f) << lanes[lane];
  }
}

}  // namespace
}  // namespace marivex
