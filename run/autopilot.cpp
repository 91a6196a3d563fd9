#include "run/autopilot.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/scene/node.h"
#include "run/finger_move.h"
#include "run/game_controller.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/run_director.h"
#include "run/run_host.h"

namespace marivex {
namespace {

constexpr int kLanes = 3;
constexpr float kPressHeightShare = 0.75f;  // the finger rests low on the screen
constexpr float kClearance = 13.0f;  // road units: ball radius plus half an obstacle, and a bit

// How much a lane is worth to a player who wants score, combos and bonuses and must not die.
float LaneValue(const ObstacleScripts& obstacle, int32_t ballNumber, int32_t best) {
  const ObstacleTrigger& trigger = *obstacle.triggerScript;
  if (!obstacle.node().activeSelf()) return 0.1f;  // already broken: passes freely
  if (!trigger.visible()) {
    if (trigger.isReward) return 2.5f;
    return best == -1 ? 3.0f : 0.2f;
  }
  const int32_t n = obstacle.numScript->num;
  if (trigger.isChange) return n > ballNumber ? 1.0f : 0.5f;
  if (trigger.isSpeed) return 0.4f;
  if (n >= ballNumber) return -100.0f;
  if (trigger.isReward) return 2.5f;
  return n == best ? 3.0f : 1.0f;
}

}  // namespace

Autopilot::Autopilot(RunHost& host, Policy policy, float mistakeChance, std::uint64_t seed)
    : host_(host), policy_(policy), mistakeChance_(mistakeChance), rng_(seed) {}

void Autopilot::Steer() {
  if (host_.worldLoads() != worldLoads_) {  // a fresh world: the old rows are gone
    worldLoads_ = host_.worldLoads();
    targetRow_ = nullptr;
    plannedRow_ = -1;
  }
  World& world = host_.world();
  if (world.controller().isPause) {
    Release();
    plannedRow_ = -1;
    return;
  }
  const PlayerController& ball = world.player();
  ObstacleTriple* row = world.obstacles().GetNextObstacleArray(ball.curSeriesNum);
  if (!row) return;
  // A lane change while the ball still overlaps the row it just met would clip that row's
  // neighbours, so the ball holds its line until the row is behind it.
  if (targetRow_ && targetRow_ != row && targetRow_->seriesNum() == plannedRow_ &&
      std::fabs(Ahead(*(*targetRow_)[targetLane_])) < kClearance) {
    DragTowards(LateralOf(*(*targetRow_)[targetLane_]));
    return;
  }
  if (row->seriesNum() != plannedRow_ || row != targetRow_) ChooseTarget(*row);
  DragTowards(LateralOf(*(*row)[targetLane_]));
}

void Autopilot::ChooseTarget(const ObstacleTriple& row) {
  plannedRow_ = row.seriesNum();
  targetRow_ = &row;
  if (policy_ == Policy::Random) {
    targetLane_ = rng_.RangeInt(0, kLanes - 1);
    return;
  }
  targetLane_ = BestLane(row);
  if (rng_.Value01() < mistakeChance_) {
    targetLane_ = (targetLane_ + rng_.RangeInt(1, kLanes - 1)) % kLanes;
  }
}

int Autopilot::BestLane(const ObstacleTriple& row) const {
  const PlayerController& ball = host_.world().player();
  const int32_t best = row[0]->GetOptimumNum();
  const float here = host_.world().carrier().localPosition().x;
  int chosen = 1;
  float chosenValue = -1e9f;
  float chosenDistance = 1e9f;
  for (int lane = 0; lane < kLanes; ++lane) {
    const float value = LaneValue(*row[lane], ball.num, best);
    const float distance = std::fabs(LateralOf(*row[lane]) - here);
    if (value > chosenValue || (value == chosenValue && distance < chosenDistance)) {
      chosen = lane;
      chosenValue = value;
      chosenDistance = distance;
    }
  }
  return chosen;
}

// Sideways offset of an obstacle from the centre line of the road where it stands, which is
// what the carrier's offset means at the ball: the curve between them does not matter.
float Autopilot::LateralOf(const ObstacleScripts& obstacle) const {
  return obstacle.moveScript->localPosX;
}

float Autopilot::Ahead(const ObstacleScripts& obstacle) const {
  const Node& carrier = host_.world().carrier();
  const Node& carried = *carrier.parent();
  return carried.InverseTransformPoint(obstacle.node().position()).z - carrier.localPosition().z;
}

void Autopilot::DragTowards(float lateral) {
  PointerInput& pointer = host_.input();
  if (!pointer.held) {
    // The finger lands first; the drag starts on the next frame.
    pointer.held = pointer.pressed = true;
    pressX_ = pointer.x = pointer.screenWidth * 0.5f;
    pointer.y = pointer.screenHeight * kPressHeightShare;
    pressOffset_ = host_.world().carrier().localPosition().x;
    return;
  }
  const float limited = std::fmax(-FingerMove::kLimit, std::fmin(FingerMove::kLimit, lateral));
  pointer.x = pressX_ + (limited - pressOffset_) / FingerMove::kUnitsPerWidth * pointer.screenWidth;
}

void Autopilot::Release() {
  PointerInput& pointer = host_.input();
  if (!pointer.held) return;
  pointer.held = false;
  pointer.released = true;
}

}  // namespace marivex
