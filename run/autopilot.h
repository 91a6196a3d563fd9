#pragma once

#include <cstdint>

#include "platform/core/rng.h"

namespace marivex {

class ObstacleScripts;
class RunHost;
struct ObstacleTriple;

// Plays the ball like a person would, through the pointer only: it picks a lane for the next row
// and drags the finger so that the ball's carrier ends up there. The run's own code does the
// rest, so the autopilot sees exactly what a player's drags would do.
class Autopilot {
 public:
  enum class Policy { Best, Random };

  Autopilot(RunHost& host, Policy policy, float mistakeChance, std::uint64_t seed);

  // Sets the host's pointer for the coming frame. Call before RunHost::Frame.
  void Steer();

 private:
  void ChooseTarget(const ObstacleTriple& row);
  int BestLane(const ObstacleTriple& row) const;
  float LateralOf(const ObstacleScripts& obstacle) const;
  float Ahead(const ObstacleScripts& obstacle) const;  // road units in front of the ball
  void DragTowards(float lateral);
  void Release();

  RunHost& host_;
  Policy policy_;
  float mistakeChance_;
  Rng rng_;
  int worldLoads_ = 0;
  int32_t plannedRow_ = -1;
  int targetLane_ = 1;
  const ObstacleTriple* targetRow_ = nullptr;
  float pressX_ = 0;       // pixels, where the finger went down
  float pressOffset_ = 0;  // road units of the carrier when the finger went down
};

}  // namespace marivex
