/*
 * Tests turning finger drags into a sideways offset of a carrier node, and a camera rig that
 * follows it. The fixture sets pointer fields, then runs one steering update per frame; Down,
 * MoveTo, Up and Drag build gestures from such frames. Steering keeps the committed offset in tagX
 * and a touch state between frames, and skips input while the controller is paused. The camera
 * test needs no pointer and moves its target directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/input.h"
#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"
#include "platform/storage/key_value_store.h"
#include "run/finger_move.h"
#include "run/game_controller.h"

namespace marivex {
namespace {

constexpr float kScreenWidth = 1080.0f;
constexpr float kFingerY = 700.0f;

// The steering on a carrier node, fed a pointer one frame at a time as the host does.
class FingerMoveTest : public ::testing::Test {
 protected:
  FingerMoveTest()
      : store_(MakeMemoryStore()),
        controller_(*store_, GameControllerTuning{}),
        carrier_(nodes_.Create("GameObject")),
        steering_(pointer_, controller_, carrier_) {
    pointer_.screenWidth = kScreenWidth;
    carrier_.SetLocalPosition({0.0f, 7.0f, -5.0f});
    steering_.Start();
  }

  void Frame() {
    // Steering must read the pointer before EndFrame closes the frame. The helpers set pressed and
    // released but never clear them.
    steering_.Update();
    pointer_.EndFrame();
  }
  void Down(float x) {
    pointer_.held = pointer_.pressed = true;
    pointer_.x = x;
    pointer_.y = kFingerY;
    Frame();
  }
  void MoveTo(float x) {
    pointer_.x = x;
    Frame();
  }
  void Up() {
    pointer_.held = false;
    pointer_.released = true;
    Frame();
  }
  void Drag(float from, float to) {
    Down(from);
    MoveTo(to);
    Up();
  }
  float Offset() const { return carrier_.localPosition().x; }

  // The controller uses the store and the steering holds on to pointer, controller and carrier, so
  // those are declared first and outlive it.
  std::unique_ptr<KeyValueStore> store_;
  GameController controller_;
  NodeRegistry nodes_;
  Node& carrier_;
  PointerInput pointer_;
  FingerMove steering_;
};

TEST_F(FingerMoveTest, ADragMovesByOneHundredTwentyUnitsPerScreenWidth) {
  struct Case {
    float pixels;
    float units;
  };
  // Units are pixels / 1080 * 120, so 90 pixels give 10 units and -27 give -3.
  const Case cases[] = {{90, 10}, {-90, -10}, {45, 5}, {0, 0}, {-27, -3}};
  for (const Case& c : cases) {
    // Offsets add up from drag to drag, so each case starts again from the centre.
    steering_.ResetMove();
    Down(500);
    MoveTo(500 + c.pixels);
    EXPECT_NEAR(Offset(), c.units, 1e-4f) << c.pixels;
    Up();
    EXPECT_NEAR(Offset(), c.units, 1e-4f) << "kept after the finger lifts, " << c.pixels;
    EXPECT_NEAR(steering_.tagX, c.units, 1e-4f);
  }
}

TEST_F(FingerMoveTest, AFreshDragContinuesFromWhereTheBallWas) {
  Drag(500, 590);
  // The first drag leaves 10 units and this one adds 45 pixels, or 5 units. The jump from 590 to
  // 100 between touches counts for nothing.
  Drag(100, 145);  // the finger lands elsewhere; only its movement counts
  EXPECT_NEAR(Offset(), 15.0f, 1e-4f);
  EXPECT_FLOAT_EQ(carrier_.localPosition().y, 7.0f);
  EXPECT_FLOAT_EQ(carrier_.localPosition().z, -5.0f);
}

TEST_F(FingerMoveTest, TheOffsetIsClampedAtTwentyAndADragBackActsAtOnce) {
  Down(100);
  // 900 pixels would be 100 units, but the offset stops at 20.
  MoveTo(1000);
  EXPECT_FLOAT_EQ(Offset(), 20.0f);
  Up();
  EXPECT_FLOAT_EQ(steering_.tagX, 20.0f);
  Down(800);
  // The excess from the earlier drag is not remembered: 90 pixels back take 20 straight to 10.
  MoveTo(710);
  EXPECT_NEAR(Offset(), 10.0f, 1e-4f);
  MoveTo(-2000);
  EXPECT_FLOAT_EQ(Offset(), -20.0f);
  Up();
  EXPECT_FLOAT_EQ(steering_.tagX, -20.0f);
}

TEST_F(FingerMoveTest, DragsDuringAPauseHaveNoEffectAndTheTouchOutlivesIt) {
  Down(500);
  MoveTo(590);
  controller_.isPause = true;
  steering_.FixTagX();  // what every pause does
  // This move is ignored and not recorded either, so 590 remains the last seen position.
  MoveTo(900);
  Up();  // not seen while paused
  EXPECT_NEAR(Offset(), 10.0f, 1e-4f);
  EXPECT_EQ(steering_.fingerTouchState, FingerMove::FINGER_STATE_TOUCH);
  controller_.isPause = false;
  MoveTo(545);  // the touch is still on: its movement since the last seen position counts
  // From 590 to 545 is -45 pixels, or -5 units, which leaves 5. Measuring from 900 would give
  // about -29 and hit the lower limit.
  EXPECT_NEAR(Offset(), 10.0f - 45.0f / kScreenWidth * 120.0f, 1e-3f);
  Up();
  EXPECT_EQ(steering_.fingerTouchState, FingerMove::FINGER_STATE_NULL);
}

TEST_F(FingerMoveTest, ResetMoveCentresTheBall) {
  Drag(500, 680);
  ASSERT_NEAR(Offset(), 20.0f, 1e-4f);
  steering_.ResetMove();
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
  EXPECT_FLOAT_EQ(steering_.tagX, 0.0f);
  EXPECT_FLOAT_EQ(steering_.changeX, 0.0f);
  EXPECT_FLOAT_EQ(carrier_.localPosition().y, 7.0f);
  // A further frame without a touch must not bring the old offset back.
  Frame();
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
}

TEST(FollowCameraTest, TheRigFollowsAtHalfTheLateralOffset) {
  NodeRegistry nodes;
  Node& carried = nodes.Create("SplineController");
  Node& carrier = carried.CreateChild("GameObject");
  Node& rig = carried.CreateChild("CameraRig");
  Node& camera = rig.CreateChild("Camera");
  FollowCamera follow(rig);
  EXPECT_EQ(follow.camera, &camera);
  follow.LateUpdate();  // no target: stays
  EXPECT_EQ(rig.localPosition(), glm::vec3(0.0f));
  follow.Target = &carrier;
  struct Case {
    glm::vec3 target, rig;
  };
  // Only x is halved; y and z are copied. A target at (-20, 7, -5) puts the rig at (-10, 7, -5).
  const Case cases[] = {
      {{10, 7, -5}, {5, 7, -5}}, {{-20, 7, -5}, {-10, 7, -5}}, {{0, 3, 2}, {0, 3, 2}}};
  for (const Case& c : cases) {
    carrier.SetLocalPosition(c.target);
    follow.LateUpdate();
    EXPECT_EQ(rig.localPosition(), c.rig);
  }
}

}  // namespace
}  // namespace marivex
