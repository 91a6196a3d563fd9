// The run world as a whole: what a load builds, what it shows, and what a reload leaves behind.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/renderer.h"
#include "platform/scene/node.h"
#include "run/effects.h"
#include "run/infinite_track.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/run_director.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;

class WorldTest : public testing::Test {
 protected:
  void SetUp() override {
    rig.StartHost();
    rig.UntilRoadReady();
    rig.Frames(3);  // the rows of the first control points are placed a frame later
  }

  RunHostRig rig{7, true};
};

TEST_F(WorldTest, PlacedObstaclesShowTheirNumbersAndTheBallShowsItsOwn) {
  int shown = 0;
  for (const ObstacleTriple* row : rig.world().obstacles().activeObstacle) {
    for (const ObstacleScripts* obstacle : row->obstacles) {
      const ObstacleTrigger& body = *obstacle->triggerScript;
      if (!body.visible() || body.isChange || body.isSpeed) continue;
      const Renderer& face = *obstacle->numScript->renderer();
      ASSERT_TRUE(face.IsVisible()) << "a number obstacle shows its digit";
      EXPECT_EQ(face.ShownTexture("_MainTex"), ObstacleNum::textures()[obstacle->numScript->num]);
      ++shown;
    }
  }
  EXPECT_GT(shown, 0);
  const PlayerController& ball = rig.world().player();
  const Renderer& plate = *rig.world().carrier().Find("Num")->Get<Renderer>();
  EXPECT_TRUE(plate.IsVisible());
  EXPECT_EQ(plate.ShownTexture("_MainTex"), ObstacleNum::textures()[ball.num]);
}

// Every world hands its ball to the progress store, which keeps the best of each run.
TEST_F(WorldTest, TheStoreListensToTheBallOfEachWorld) {
  rig.world().player().UpdateScoreEvent.Invoke(55);
  EXPECT_EQ(rig.host().progress().bestScore, 55);
  rig.host().RequestReload();
  rig.Frames(1);
  rig.world().player().UpdateScoreEvent.Invoke(66);
  EXPECT_EQ(rig.host().progress().bestScore, 66);
  EXPECT_EQ(rig.store().GetInt("BestScore", -1), 66);
}

// The road draws with the tuning's road material, the one the store puts the road's picture on.
TEST_F(WorldTest, TheRoadDrawsWithTheMaterialThatCarriesTheStoresRoadPicture) {
  EXPECT_EQ(rig.world().track().RoadMaterial, rig.host().progress().roadMaterial);
  EXPECT_EQ(rig.host().progress().roadMaterial->name(), rig.tuning().looks.roadMaterial);
}

// Behind the first section a straight lead-in of the road's look fills the start screen's view:
// it ends where the section starts, its texture running on into the section's.
TEST_F(WorldTest, ALeadInEndsWhereTheRoadBeginsWithItsTextureRunningOn) {
  const Node* node = rig.world().nodes().Find("InfiniteTrack")->Find("LeadIn");
  ASSERT_NE(node, nullptr);
  const Renderer& leadIn = *node->Get<Renderer>();
  EXPECT_EQ(leadIn.material(), rig.world().track().RoadMaterial);
  const Mesh& mesh = *leadIn.mesh();
  const Mesh& first = *rig.world().track().sectionMeshes().front();
  constexpr std::size_t kRing = 8;  // vertices of a cross-section
  const std::size_t lastRing = mesh.vertexCount() - kRing;
  for (std::size_t corner = 0; corner < kRing; ++corner) {
    EXPECT_LT(glm::distance(mesh.positions()[lastRing + corner], first.positions()[corner]), 1e-3f);
    const float seam = mesh.uvs()[lastRing + corner].x - first.uvs()[corner].x;
    EXPECT_NEAR(seam - std::round(seam), 0.0f, 1e-4f) << "the texture runs on";
  }
  EXPECT_LT(mesh.bounds().min.z, first.bounds().min.z - 100.0f)
      << "it reaches back under the camera";
}

// As the road advances, the shape of the section last sent to the head stays behind the ball, so
// a ball that stops just after an advance still has road under the camera: the trail ends where
// the rearmost section begins.
TEST_F(WorldTest, TheLastRecycledSectionStaysBehindAsATrail) {
  RunDirector director(rig.host());
  director.Tap();
  rig.Frames(300);
  const Node* node = rig.world().nodes().Find("InfiniteTrack")->Find("RoadTrail");
  ASSERT_NE(node, nullptr);
  const Mesh& trail = *node->Get<Renderer>()->mesh();
  ASSERT_GT(trail.triangleCount(), 0u);
  constexpr std::size_t kRing = 8;  // vertices of a cross-section
  const glm::vec3 trailEnd = trail.positions()[trail.vertexCount() - kRing];
  int joined = 0;
  for (const MeshPtr& section : rig.world().track().sectionMeshes()) {
    if (glm::distance(section->positions().front(), trailEnd) < 1e-3f) ++joined;
  }
  EXPECT_EQ(joined, 1);
}

// The tail trails just above the road: in its surface it would flicker through it.
TEST_F(WorldTest, TheTailLiesJustAboveTheRoad) {
  const Node* tail = rig.world().player().tail;
  ASSERT_NE(tail, nullptr);
  const float roadTop = 0.5f * rig.world().track().shapeHeight();  // the road is straight here
  const float clearance = tail->position().y - roadTop;
  EXPECT_GT(clearance, 0.1f);
  EXPECT_LT(clearance, 1.0f);
}

TEST_F(WorldTest, AReloadBuildsAFreshWorldAndTakesTheLentEffectsBack) {
  RunDirector director(rig.host());
  director.Tap();
  rig.Frames(600);  // rows met, effects played and lent to obstacles
  const std::size_t persistentNodes = rig.host().persistentNodes().size();
  rig.host().RequestReload();
  rig.Frames(1);
  EXPECT_EQ(rig.host().worldLoads(), 2);
  EXPECT_EQ(rig.host().persistentNodes().size(), persistentNodes)
      << "no effect of the manager went down with the old world";
  for (const ParticleEffect* effect : rig.host().fx().rewardList) {
    EXPECT_EQ(effect->node().parent(), &rig.host().fx().node()) << "bonus effects came back";
  }
  EXPECT_EQ(director.phase(), RunDirector::Phase::Home);
  rig.Frames(120);
  EXPECT_TRUE(rig.world().roadReady()) << "the new world builds its own road";
}

}  // namespace
}  // namespace marivex
