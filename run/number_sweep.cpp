#include "run/number_sweep.h"

#include <algorithm>

#include "platform/gfx/animator.h"
#include "platform/gfx/renderer.h"

namespace marivex {
namespace {

constexpr float kEntry = -1.3f;        // band centre at the start, beyond the ball's edge
constexpr float kExit = 1.3f;          // and at the end
constexpr float kRiseSeconds = 0.06f;  // the band lights up
constexpr float kFadeSeconds = 0.12f;  // and fades as it leaves

}  // namespace

void NumberSweep::Update() {
  const float t = animator_->stateTime();
  if (animator_->currentState() != kState || t >= seconds_) {
    if (shown_) Show(kExit, 0.0f);
    shown_ = false;
    return;
  }
  const float progress = t / seconds_;
  // Quick across the middle, slower at the edges where the band is thin on the ball.
  const float eased = progress * progress * (3.0f - 2.0f * progress);
  const float strength = std::min({1.0f, t / kRiseSeconds, (seconds_ - t) / kFadeSeconds});
  Show(kEntry + (kExit - kEntry) * eased, strength);
  shown_ = true;
}

void NumberSweep::Show(float position, float strength) {
  ball_->GetPropertyBlock(block_);
  block_.SetFloat(kSweepPosition, position);
  block_.SetFloat(kSweepStrength, strength);
  ball_->SetPropertyBlock(block_);
}

}  // namespace marivex
