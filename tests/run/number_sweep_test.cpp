/*
 * Checks the band of light that sweeps over the ball when its number changes.
 * PlayerController::SetNum puts the carrier's animator into the sweep state, and as frames pass
 * the ball's renderer shows a strength and a position for the band. The tests read the strength
 * through the collected render list, so they see what a renderer would be given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/animator.h"
#include "platform/gfx/render_list.h"
#include "platform/gfx/renderer.h"
#include "run/number_sweep.h"
#include "run/player_controller.h"
#include "run/world.h"
#include "run_host_fixture.h"

namespace marivex {
namespace {

using testing_support::kFrame;
using testing_support::RunHostRig;

// A started run whose ball has scored, so a new number is announced and swept.
class NumberSweepTest : public ::testing::Test {
 protected:
  NumberSweepTest() : rig_(5, true) {
    rig_.StartHost();
    rig_.UntilRoadReady();
  }

  PlayerController& ball() { return rig_.world().player(); }
  const Renderer& ballRenderer() { return *rig_.world().ball().Get<Renderer>(); }

  // The ball's band as the render list hands it to a renderer: strength, or -1 when the ball
  // is not in the list.
  float ListedStrength() {
    // Collected afresh on each call, as the list only mirrors the nodes visible at that moment.
    // The -1 for a missing ball fails both the checks for 0 and those for a positive strength.
    RenderList list;
    CollectVisible(rig_.world().nodes(), list);
    for (const Renderer* renderer : list.renderers) {
      if (renderer == &ballRenderer()) return renderer->ShownFloat(kSweepStrength);
    }
    return -1.0f;
  }

  RunHostRig rig_;
};

TEST_F(NumberSweepTest, ANumberChangeSweepsABandAcrossTheBallOverTheStatesLength) {
  EXPECT_EQ(ListedStrength(), 0.0f) << "no band before any change";
  // A score above 0 is what makes the change count as a new number during play.
  ball().score = 10;
  ball().SetNum(7);
  ASSERT_EQ(rig_.world().carrier().Get<Animator>()->currentState(), NumberSweep::kState);

  std::vector<float> positions;
  float strongest = 0.0f;
  // Cut down to whole frames, and the loop stops one short of that, so each sample falls inside
  // the state.
  const int stateFrames = static_cast<int>(rig_.tuning().ball.changeNumberSeconds / kFrame);
  for (int frame = 0; frame < stateFrames - 1; ++frame) {
    rig_.Frames(1);
    const float strength = ListedStrength();
    EXPECT_GT(strength, 0.0f) << "frame " << frame;
    strongest = std::max(strongest, strength);
    positions.push_back(ballRenderer().ShownFloat(kSweepPosition));
  }
  EXPECT_EQ(strongest, 1.0f);
  for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]);
  EXPECT_LT(positions.front(), -1.0f) << "it comes in from beyond one edge";
  EXPECT_GT(positions.back(), 1.0f) << "and leaves beyond the other";

  // Together with the stateFrames - 1 sampled above this makes stateFrames + 2, enough to pass the
  // end despite the rounding.
  rig_.Frames(3);
  EXPECT_EQ(ListedStrength(), 0.0f) << "gone when the state is over";
}

TEST_F(NumberSweepTest, TheStartNumberAndAResetShowNoBand) {
  ball().Reset();
  rig_.Frames(5);
  EXPECT_EQ(ListedStrength(), 0.0f);
}

TEST_F(NumberSweepTest, AChangeDuringTheSweepStartsItAgain) {
  ball().score = 10;
  ball().SetNum(7);
  rig_.Frames(20);
  const float later = ballRenderer().ShownFloat(kSweepPosition);
  ball().SetNum(4);
  rig_.Frames(1);
  // Within one sweep the position only grows, so a smaller one a frame later means the sweep began
  // again.
  EXPECT_LT(ballRenderer().ShownFloat(kSweepPosition), later);
  EXPECT_GT(ListedStrength(), 0.0f);
}

}  // namespace
}  // namespace marivex
