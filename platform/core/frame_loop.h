#pragma once

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/timers.h"

namespace marivex {

// One frame: input -> fixed steps (physics) -> update -> timers and routines -> late update
// (camera) -> render -> end-of-frame routines. Components subscribe to the phases they need and
// are called in the order they subscribed.
class FrameLoop {
 public:
  explicit FrameLoop(float fixedStepSeconds = 0.02f);
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  Timers& timers() { return timers_; }

  Event<> onInput;
  Event<> onFixedUpdate;  // once per physics step; clock().deltaTime is the fixed step
  Event<> onUpdate;
  Event<> onLateUpdate;
  Event<> onRender;

  // Advances one frame by `realSeconds` of unscaled time (clamped to the clock's maximum).
  void Frame(float realSeconds);

  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

 private:
  void RunFixedSteps(float frameSeconds);

  Clock clock_;
  RoutineScheduler routines_;
  Timers timers_;
  float fixedAccumulator_ = 0;  // seconds of game time not yet stepped
  int fixedStepsLastFrame_ = 0;
};

}  // namespace marivex
