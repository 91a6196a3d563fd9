#pragma once

#include <cstdint>

namespace marivex {

// Game time as the frame loop hands it out. Game code reads time only from here, never from the
// wall clock, so a run is a pure function of its seed and its inputs.
struct Clock {
  float time = 0;                  // seconds of scaled game time since start
  float deltaTime = 0;             // seconds of this frame (the fixed step inside fixed updates)
  float unscaledDeltaTime = 0;     // seconds of this frame before time scaling
  float realtimeSinceStartup = 0;  // seconds of unscaled time since start
  float fixedDeltaTime = 0.02f;    // seconds per physics step
  float fixedTime = 0;             // seconds of game time at the current physics step
  float timeScale = 1;
  float maximumDeltaTime = 0.2f;  // seconds; a longer frame (a hitch, a return from background)
                                  // is clamped so the game does not leap
  std::int64_t frameCount = 0;
};

}  // namespace marivex
