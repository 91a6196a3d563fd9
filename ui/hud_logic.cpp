/*
 * Computes what the in-run display shows, without touching widgets. The tip and the score lines
 * are set by Show and moved by Update, and an empty text is their idle state. The milestone bar
 * instead derives its fill and crown from the score passed in, and returns the news worth telling.
 */
#include "ui/hud_logic.h"

#include <algorithm>
#include <cstdio>

namespace marivex {

namespace {
constexpr float kCrownOffset = 7.0f;  // reference units, half the crown line's width

float FrameStep(float deltaSeconds) {
  // A frame of zero or negative time still moves the text by 0.033 s, so it keeps rising while
  // game time stands still.
  return deltaSeconds > 0.0f ? deltaSeconds : HudTip::kStillFrameStep;
}
}  // namespace

void HudTip::Show(std::string_view text, float size, float posY, float uiScaleFix) {
  text_.assign(text.data(), text.size());
  size_ = size;
  timer_ = 0.0f;
  // Converts screen units to reference units: on a screen 1500 wide the factor is 2, and -600
  // becomes -300. A factor of zero or less leaves the position as it is.
  y_ = uiScaleFix > 0.0f ? posY / uiScaleFix : posY;
}

void HudTip::Update(float deltaSeconds) {
  if (text_.empty()) return;
  if (y_ < kRestY) {
    y_ = std::min(kRestY, y_ + kRiseSpeed * FrameStep(deltaSeconds));
  } else if ((size_ == kSmallSize && timer_ > kSmallSeconds) || timer_ > kOtherSeconds) {
    // Reached just at the resting height, so a tip still rising is not cut off even when its time
    // is up.
    text_.clear();
    timer_ = 0.0f;
    return;
  }
  // The timer also runs during the rise, but on the real frame time, so a frame of no time moves
  // the tip without ageing it.
  timer_ += deltaSeconds;
}

float HudTip::alpha() const {
  if (text_.empty()) return 0.0f;
  // A small tip is opaque up to 80 units below its rest: at -190 it is 40 / 80 = 0.5, and at rest
  // it is invisible.
  if (size_ == kSmallSize) return std::clamp((kRestY - y_) / kFadeUnits, 0.0f, 1.0f);
  return std::clamp((kOtherSeconds - timer_) / kFadeSeconds, 0.0f, 1.0f);
}

void ScoreLines::Show(int32_t number, int32_t coefficient) {
  text_.clear();
  y_ = startY_;
  char digits[16];
  // The longest 32-bit value with its plus, newline and terminator fits in 16 bytes, so the
  // returned length can be used for the append.
  const int length = std::snprintf(digits, sizeof digits, "+%d\n", number);
  // A number of 5 with a coefficient of 3 gives three lines of "+5". With zero or less the text
  // stays empty and Update does nothing.
  for (int32_t i = 0; i < coefficient; ++i) text_.append(digits, static_cast<std::size_t>(length));
}

void ScoreLines::Update(float deltaSeconds, float ballX) {
  if (text_.empty()) return;
  x_ = ballX;
  y_ += kRiseSpeed * FrameStep(deltaSeconds);
  if (y_ >= kTopY) text_.clear();
}

MilestoneBar::Moment MilestoneBar::Update(int32_t score, int32_t tagScore, bool passedMilestone) {
  // The target and the crown change just at a milestone or at score 0; other hits are measured
  // against the stored target. A best score of 0 shows no crown.
  if (passedMilestone || score == 0) {
    tagScore_ = tagScore;
    crownShown_ = bestBefore_ != 0 && score < bestBefore_;
  }
  fill_ = tagScore_ > 0 ? std::clamp(static_cast<float>(score) / tagScore_, 0.0f, 1.0f) : 0.0f;
  bool record = false;
  // Hiding the crown makes the record fire once, and a score at or above the old best cannot bring
  // it back.
  if (crownShown_ && score >= bestBefore_) {
    crownShown_ = false;
    record = true;
  }
  if (passedMilestone) return record ? Moment::MilestoneAndRecord : Moment::Milestone;
  return record ? Moment::Record : Moment::None;
}

float MilestoneBar::CrownX(float barWidth) const {
  if (tagScore_ <= 0) return -barWidth * 0.5f;
  const float share = std::clamp(static_cast<float>(bestBefore_) / tagScore_, 0.0f, 1.0f);
  // Shifts from the left edge to the centre: a best of 50 towards 200 on a bar 400 wide gives 100
  // - 7 - 200 = -107.
  return barWidth * share - kCrownOffset - barWidth * 0.5f;
}

}  // namespace marivex
