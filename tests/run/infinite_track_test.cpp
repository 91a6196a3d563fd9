#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/spline/spline.h"
#include "platform/spline/spline_controller.h"
#include "run/game_controller.h"
#include "run/infinite_track.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::RunHostRig;

constexpr float kStep = 20.0f;

// The run world's road, watched point by point. The rows are turned into empty lanes as they
// come, so the ball rolls on for as long as a test needs.
class InfiniteTrackTest : public ::testing::Test {
 protected:
  InfiniteTrackTest() {
    rig_.StartHost();
    rig_.world().spline().ControlPointAddedEvent().Add(
        [this](ControlPoint& point) { added_.push_back(point.LocalPosition()); });
  }

  InfiniteTrack& track() { return rig_.world().track(); }
  Spline& spline() { return rig_.world().spline(); }

  void ClearRows() {
    for (ObstacleTriple* triple : rig_.world().obstacles().activeObstacle) {
      for (ObstacleScripts* obstacle : triple->obstacles) {
        if (obstacle->status != "-1") obstacle->UpdateStatus("-1", false, -1, -1, -1);
      }
    }
  }
  void Frame() {
    rig_.host().Frame(testing_support::kFrame);
    ClearRows();
  }

  RunHostRig rig_;
  std::vector<glm::vec3> added_;
};

TEST_F(InfiniteTrackTest, TheFirstPhysicsStepBuildsEighteenPointsAndSixSections) {
  EXPECT_EQ(track().mInitState, 0);
  rig_.UntilRoadReady();
  EXPECT_EQ(track().mInitState, 2);
  EXPECT_EQ(spline().ControlPointCount(), 18);
  EXPECT_EQ(track().generators().size(), 6u);
  EXPECT_EQ(track().sectionRebuilds(), 6);
  EXPECT_EQ(track().mUpdateIn, 2);
  // The ball starts at control point TailCP + 2.
  const float start = spline().GetControlPoint(4).Distance();
  EXPECT_NEAR(start, 4 * kStep, 0.01f);
  EXPECT_FLOAT_EQ(rig_.world().splineController().InitialPosition(), start);
  EXPECT_NEAR(rig_.world().splineController().Position(), start, 0.01f);
  for (int i = 0; i < 18; ++i) {
    EXPECT_NEAR(glm::length(spline().GetControlPoint(i).LocalPosition() -
                            glm::vec3(0, 0, kStep * static_cast<float>(i))),
                0.0f, 1e-3f)
        << i;
  }
}

TEST_F(InfiniteTrackTest, PassingTwoPointsAdvancesTheRoadAndRebuildsASectionLater) {
  rig_.UntilRoadReady();
  rig_.world().controller().GameStart();
  std::vector<int> passedAtAdvance;
  std::vector<int> rebuiltGenerators;
  std::vector<float> advanceTimes, rebuildTimes;
  uint64_t firstId = spline().GetControlPoint(0).Id();
  int rebuilds = track().sectionRebuilds();
  float endV = track().lastSectionEndV;
  int nextGenerator = track().mCurrentGen;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    // The physics step that advances the road runs before the frame's clock moves on.
    const float stepTime = rig_.host().loop().clock().time;
    Frame();
    const float now = rig_.host().loop().clock().time;
    ASSERT_EQ(spline().ControlPointCount(), 18) << "frame " << frame;
    if (spline().GetControlPoint(0).Id() != firstId) {
      firstId = spline().GetControlPoint(0).Id();
      passedAtAdvance.push_back(rig_.world().obstacles().passCPNum);
      advanceTimes.push_back(stepTime);
    }
    if (track().sectionRebuilds() != rebuilds) {
      ASSERT_EQ(track().sectionRebuilds(), rebuilds + 1);
      rebuilds = track().sectionRebuilds();
      rebuiltGenerators.push_back(nextGenerator);
      rebuildTimes.push_back(now);
      // The texture continues where the section before ended.
      const MeshGenerator& rebuilt = *track().generators()[static_cast<std::size_t>(nextGenerator)];
      EXPECT_NEAR(rebuilt.volume.vOffset, std::fmod(endV, 1.0f), 1e-5f);
      EXPECT_NEAR(rebuilt.Uvs().front().x, rebuilt.volume.vOffset, 1e-4f);
      EXPECT_GT(track().lastSectionEndV, rebuilt.volume.vOffset);
      endV = track().lastSectionEndV;
      nextGenerator = track().mCurrentGen;
    }
  }
  ASSERT_GE(passedAtAdvance.size(), 10u);
  for (std::size_t i = 0; i < passedAtAdvance.size(); ++i) {
    EXPECT_EQ(passedAtAdvance[i], 2 * static_cast<int>(i + 1)) << i;
  }
  ASSERT_GE(rebuildTimes.size(), passedAtAdvance.size() - 1);
  for (std::size_t i = 0; i < rebuildTimes.size(); ++i) {
    EXPECT_EQ(rebuiltGenerators[i], static_cast<int>(i % 6)) << i;
    const float delay = rebuildTimes[i] - advanceTimes[i];
    EXPECT_GE(delay, 0.2f - 1e-4f) << i;
    EXPECT_LE(delay, 0.2f + 2 * testing_support::kFrame) << i;
  }
}

TEST_F(InfiniteTrackTest, TheRoadRunsStraightForFiftyEightPointsThenBendsGently) {
  rig_.UntilRoadReady();
  rig_.world().controller().GameStart();
  for (int frame = 0; frame < 60 * 12 && added_.size() < 90; ++frame) Frame();
  ASSERT_GE(added_.size(), 90u);
  for (std::size_t i = 0; i < 58; ++i) {
    EXPECT_NEAR(added_[i].x, 0.0f, 1e-3f) << i;
    EXPECT_NEAR(added_[i].y, 0.0f, 1e-3f) << i;
    EXPECT_NEAR(added_[i].z, kStep * static_cast<float>(i), 1e-2f) << i;
  }
  bool bends = false;
  for (std::size_t i = 58; i < added_.size(); ++i) {
    EXPECT_NEAR(glm::length(added_[i] - added_[i - 1]), kStep, 1e-2f) << i;
    bends = bends || std::fabs(added_[i].x) > 1e-2f || std::fabs(added_[i].y) > 1e-2f;
    // Consecutive headings turn by at most 10 degrees about each axis.
    const glm::vec3 a = glm::normalize(added_[i - 1] - added_[i - 2]);
    const glm::vec3 b = glm::normalize(added_[i] - added_[i - 1]);
    EXPECT_LE(glm::degrees(std::acos(std::min(1.0f, glm::dot(a, b)))), 14.2f) << i;
  }
  EXPECT_TRUE(bends);
}

// In the bends the sections' straight pieces keep to the curve: the middle of the piece between
// two cross-sections lies as far from the curve as the corners of the cross-sections themselves.
TEST_F(InfiniteTrackTest, TheRoadsPiecesKeepToTheCurveInTheBends) {
  rig_.UntilRoadReady();
  rig_.world().controller().GameStart();
  for (int frame = 0; frame < 60 * 12 && added_.size() < 90; ++frame) Frame();
  ASSERT_GE(added_.size(), 90u);
  constexpr std::size_t kRing = 8;
  const float cornerDistance =
      std::hypot(0.5f * track().rectShapeWidth, 0.5f * track().rectShapeHeight);
  float worst = 0.0f;
  for (const MeshPtr& section : track().sectionMeshes()) {
    const auto& p = section->positions();
    for (std::size_t ring = 0; ring + 1 < p.size() / kRing; ++ring) {
      for (std::size_t corner = 0; corner < kRing; ++corner) {
        const glm::vec3 middle = 0.5f * (p[ring * kRing + corner] + p[(ring + 1) * kRing + corner]);
        const float away = glm::distance(middle, spline().NearestPoint(middle).position);
        worst = std::max(worst, std::fabs(away - cornerDistance));
      }
    }
  }
  constexpr float kTolerance = 0.05f;  // road units: well under a pixel where the ball rolls
  EXPECT_LE(worst, kTolerance);
  EXPECT_GT(worst, 0.0f) << "the road should bend by now";
}

// Where a section's sweep starts and ends: the middles of its first and last cross-sections.
std::pair<glm::vec3, glm::vec3> SectionEnds(const Mesh& section) {
  constexpr std::size_t kRing = 8;  // vertices of one cross-section
  const auto& p = section.positions();
  glm::vec3 first{0.0f}, last{0.0f};
  for (std::size_t i = 0; i < kRing; ++i) {
    first += p[i] / float(kRing);
    last += p[p.size() - kRing + i] / float(kRing);
  }
  return {first, last};
}

// A ball fast enough to advance the road twice within the 0.2 s a rebuild waits, and then
// stopped, still finds the sections laid end to end: none built twice over one stretch, none
// missing.
TEST_F(InfiniteTrackTest, AFastBallLeavesNoGapBetweenSections) {
  rig_.UntilRoadReady();
  rig_.world().controller().GameStart();
  for (int frame = 0; frame < 600; ++frame) {
    rig_.world().controller().SetSpeed(600.0f);  // an advance every 0.07 s
    Frame();
  }
  // The ball stops (a death) while rebuilds are still due.
  rig_.world().controller().SetGamePause(true);
  for (int frame = 0; frame < 30; ++frame) Frame();
  std::vector<std::pair<glm::vec3, glm::vec3>> ends;
  for (const MeshPtr& section : track().sectionMeshes()) ends.push_back(SectionEnds(*section));
  int joined = 0;
  for (const auto& [start, end] : ends) {
    int followers = 0;
    for (const auto& [otherStart, otherEnd] : ends) {
      if (glm::distance(end, otherStart) < 0.01f) ++followers;
    }
    EXPECT_LE(followers, 1) << "two sections start where one ends";
    joined += followers;
  }
  EXPECT_EQ(joined, track().Sections - 1) << "the sections run on one from another";
}

}  // namespace
}  // namespace marivex
