/*
 * Turns pointer drags into a sideways offset of the carrier node; a camera follower and a constant
 * spinner sit beside it. A drag is split into tagX, the offset it began from, and changeX, the
 * travel since. Each unpaused frame writes their clamped sum to the carrier.
 */
#include "run/finger_move.h"

#include <cmath>

#include "platform/scene/node.h"
#include "run/game_controller.h"

namespace marivex {

FingerMove* FingerMove::instance_ = nullptr;
FollowCamera* FollowCamera::instance_ = nullptr;

FingerMove::FingerMove(const PointerInput& pointer, const GameController& controller, Node& carrier)
    : ship(&carrier), pointer_(pointer), controller_(controller) {
  instance_ = this;
}

FingerMove::~FingerMove() {
  if (instance_ == this) instance_ = nullptr;
}

void FingerMove::Start() {
  ResetMove();
  fingerTouchState = FINGER_STATE_NULL;
}

float FingerMove::Clamp(float x) {
  return std::fabs(x) > kLimit ? std::copysign(kLimit, x) : x;
}

void FingerMove::FixTagX() {
  tagX = ship->localPosition().x;
  changeX = 0;
}

// Leaves fingerTouchState alone: a finger still down goes on dragging from the centre, and the
// zeroed previous point makes its next frame count no travel.
void FingerMove::ResetMove() {
  tagX = changeX = 0;
  fingerPreviousX = fingerPreviousY = fingerCurrentX = fingerCurrentY = 0;
  fingerSegmentX = fingerSegmentY = 0;
  glm::vec3 position = ship->localPosition();
  position.x = 0;
  ship->SetLocalPosition(position);
}

void FingerMove::TrackTouch() {
  fingerCurrentX = pointer_.x;
  fingerCurrentY = pointer_.y;
  const bool firstFrame = fingerPreviousX == 0 && fingerPreviousY == 0;
  fingerSegmentX = firstFrame ? 0 : fingerCurrentX - fingerPreviousX;
  fingerSegmentY = firstFrame ? 0 : fingerCurrentY - fingerPreviousY;
  fingerPreviousX = fingerCurrentX;
  fingerPreviousY = fingerCurrentY;
  // Dragging across half the screen adds half of kUnitsPerWidth at any resolution. The sum is not
  // clamped here, so travel past the limit must be dragged back before the carrier leaves the
  // edge.
  changeX += fingerSegmentX / pointer_.screenWidth * kUnitsPerWidth;
}

void FingerMove::Update() {
  if (controller_.isPause) return;
  if (pointer_.pressed && fingerTouchState == FINGER_STATE_NULL) {
    FixTagX();
    fingerTouchState = FINGER_STATE_TOUCH;
  }
  if (fingerTouchState == FINGER_STATE_TOUCH) TrackTouch();
  // Comes after TrackTouch so that the last movement still counts. Clamping tagX drops any
  // overshoot, and clearing the previous point keeps the next touch from jumping.
  if (pointer_.released) {
    fingerTouchState = FINGER_STATE_NULL;
    tagX = Clamp(tagX + changeX);
    changeX = 0;
    fingerPreviousX = fingerPreviousY = 0;
  }
  glm::vec3 position = ship->localPosition();
  position.x = Clamp(tagX + changeX);
  ship->SetLocalPosition(position);
}

FollowCamera::FollowCamera(Node& rig) : camera(rig.child(0)), m_Transform(&rig) {
  instance_ = this;
}

FollowCamera::~FollowCamera() {
  if (instance_ == this) instance_ = nullptr;
}

void FollowCamera::LateUpdate() {
  if (!Target) return;
  // The rig and its target share a parent (the object the spline controller carries), so the
  // rig follows in that space: along a curving road, world x says nothing about the lane.
  const glm::vec3 target = Target->localPosition();
  // A target at x = 10 puts the rig at 5, so the camera swings half as far sideways.
  m_Transform->SetLocalPosition({target.x * 0.5f, target.y, target.z});
}

Rotate::Rotate(Node& node, float xDegreesPerSecond, float yDegreesPerSecond,
               float zDegreesPerSecond)
    : x(xDegreesPerSecond), y(yDegreesPerSecond), z(zDegreesPerSecond), trans(&node) {}

void Rotate::Update(float deltaTime) {
  trans->Rotate(glm::vec3(x, y, z) * deltaTime);
}

}  // namespace marivex
