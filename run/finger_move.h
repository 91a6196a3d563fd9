#pragma once

#include "platform/core/input.h"

namespace marivex {

class GameController;
class Node;

// Steers the ball's carrier sideways with horizontal drags of the primary pointer. A drag adds to
// where the ball was when the finger went down, so the ball keeps its lane when the finger lifts.
class FingerMove {
 public:
  static constexpr int FINGER_STATE_NULL = 0;
  static constexpr int FINGER_STATE_TOUCH = 1;
  static constexpr float kLimit = 20.0f;        // road units from the centre line
  static constexpr float kUnitsPerWidth = 120;  // road units per drag across the screen width

  static FingerMove* Instance() { return instance_; }

  FingerMove(const PointerInput& pointer, const GameController& controller, Node& ship);
  ~FingerMove();
  FingerMove(const FingerMove&) = delete;
  FingerMove& operator=(const FingerMove&) = delete;

  void Start();
  void Update();
  void FixTagX();
  void ResetMove();

  Node* ship;
  float fingerPreviousX = 0, fingerPreviousY = 0;
  float fingerCurrentX = 0, fingerCurrentY = 0;
  float fingerSegmentX = 0, fingerSegmentY = 0;  // pixels moved in the last frame
  int fingerTouchState = FINGER_STATE_NULL;
  float tagX = 0;     // road units settled by finished drags
  float changeX = 0;  // road units added by the drag in progress

 private:
  static float Clamp(float x);
  void TrackTouch();

  static FingerMove* instance_;
  const PointerInput& pointer_;
  const GameController& controller_;
};

// Keeps a camera rig behind a target, following it sideways at half its lateral distance.
class FollowCamera {
 public:
  static FollowCamera* Instance() { return instance_; }
  explicit FollowCamera(Node& rig);
  ~FollowCamera();
  FollowCamera(const FollowCamera&) = delete;
  FollowCamera& operator=(const FollowCamera&) = delete;

  void LateUpdate();

  Node* camera = nullptr;  // the first child of the rig
  Node* Target = nullptr;
  Node* m_Transform;

 private:
  static FollowCamera* instance_;
};

// Spins a decorative object at a constant rate.
class Rotate {
 public:
  explicit Rotate(Node& node, float xDegreesPerSecond = 90, float yDegreesPerSecond = 0,
                  float zDegreesPerSecond = 0);
  void Update(float deltaTime);

  float x, y, z;  // degrees per second about the local axes
  Node* trans;
};

}  // namespace marivex
