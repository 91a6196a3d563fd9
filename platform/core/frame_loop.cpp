/*
 * Advances one clock and fires the phase events against it. Fixed steps run before the frame's
 * time is added, so their handlers still see the previous frame's clock_.time. RunFixedSteps
 * leaves deltaTime at the fixed step, which is why Frame sets it again before onUpdate.
 */
#include "platform/core/frame_loop.h"

#include <algorithm>

namespace marivex {

FrameLoop::FrameLoop(float fixedStepSeconds) : routines_(clock_), timers_(clock_) {
  clock_.fixedDeltaTime = fixedStepSeconds;
}

void FrameLoop::Frame(float realSeconds) {
  const float unscaled = std::clamp(realSeconds, 0.0f, clock_.maximumDeltaTime);
  const float scaled = unscaled * clock_.timeScale;
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = unscaled;
  clock_.realtimeSinceStartup += unscaled;

  onInput.Invoke();
  RunFixedSteps(scaled);

  clock_.time += scaled;
  clock_.deltaTime = scaled;
  onUpdate.Invoke();
  timers_.Update();
  routines_.ResumeFrame();
  onLateUpdate.Invoke();
  onRender.Invoke();
  routines_.ResumeEndOfFrame();
}

void FrameLoop::RunFixedSteps(float frameSeconds) {
  // A tiny epsilon keeps 1/60-second frames from drifting a step late through rounding.
  constexpr float kEpsilon = 1e-6f;
  fixedAccumulator_ += frameSeconds;
  fixedStepsLastFrame_ = 0;
  // With a step of 0.02, a 0.05 second frame runs two steps and carries 0.01 over.
  while (fixedAccumulator_ + kEpsilon >= clock_.fixedDeltaTime) {
    fixedAccumulator_ -= clock_.fixedDeltaTime;
    clock_.fixedTime += clock_.fixedDeltaTime;
    clock_.deltaTime = clock_.fixedDeltaTime;
    ++fixedStepsLastFrame_;
    onFixedUpdate.Invoke();
  }
}

}  // namespace marivex
