#pragma once

#include "platform/gfx/material.h"

namespace marivex {

class Animator;
class Renderer;

// The ball's look while its number changes: the carrier's animator plays the state
// "xiaoqiusaoguang" and a bright band sweeps across the ball, from its lower left to its upper
// right as the camera sees it, over the state's length.
class NumberSweep {
 public:
  static constexpr const char* kState = "xiaoqiusaoguang";

  // `seconds` is the state's length; 0 shows no band.
  NumberSweep(const Animator& animator, Renderer& ball, float seconds)
      : animator_(&animator), ball_(&ball), seconds_(seconds) {}

  // Shows the band where the state has got to; call after the animator has advanced.
  void Update();

 private:
  void Show(float position, float strength);

  const Animator* animator_;
  Renderer* ball_;
  float seconds_;
  MaterialPropertyBlock block_;  // reused, so a sweep allocates nothing
  bool shown_ = false;
};

}  // namespace marivex
