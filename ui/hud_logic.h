#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marivex {

// The rising tip of the playing face: combos, numbers, milestones and records. It rises from
// where it was shown up to its resting height, then goes after its time.
class HudTip {
 public:
  static constexpr float kRestY = -150.0f;          // reference units
  static constexpr float kRiseSpeed = 200.0f;       // reference units per second
  static constexpr float kSmallSize = 60.0f;        // font size of the short tips
  static constexpr float kSmallSeconds = 0.5f;      // shown at most, small tips
  static constexpr float kOtherSeconds = 2.0f;      // shown at most, other tips
  static constexpr float kStillFrameStep = 0.033f;  // seconds assumed for a frame of no time
  static constexpr std::size_t kTextRoom = 128;     // bytes

  // Room for the longest tip, so showing one during a run does not allocate.
  HudTip() { text_.reserve(kTextRoom); }

  // `posY` in screen units; `uiScaleFix` = screen width / 750.
  void Show(std::string_view text, float size, float posY, float uiScaleFix);
  void Clear() { text_.clear(); }
  void Update(float deltaSeconds);

  const std::string& text() const { return text_; }
  float size() const { return size_; }
  float y() const { return y_; }
  // Short tips fade over the last stretch of their rise, the others over their last moments.
  float alpha() const;

 private:
  static constexpr float kFadeUnits = 80.0f;  // reference units of rise
  static constexpr float kFadeSeconds = 0.3f;
  std::string text_;
  float size_ = kSmallSize;
  float y_ = 0.0f;
  float timer_ = 0.0f;
};

// The plus-number lines rising beside the ball after a hit: one line "+n" per score factor.
class ScoreLines {
 public:
  ScoreLines() { text_.reserve(64); }

  static constexpr float kRiseSpeed = 250.0f;  // reference units per second
  static constexpr float kTopY = 180.0f;       // reference units; cleared there

  void SetStart(float startY) { startY_ = startY; }
  void Show(int32_t number, int32_t coefficient);
  void Clear() { text_.clear(); }
  // `ballX`: the ball's horizontal position on the canvas, from its centre.
  void Update(float deltaSeconds, float ballX);

  const std::string& text() const { return text_; }
  float x() const { return x_; }
  float y() const { return y_; }

 private:
  std::string text_;
  float startY_ = 0.0f;
  float x_ = 0.0f;
  float y_ = 0.0f;
};

// The milestone bar under the score: how far the score is towards the next milestone, and the
// crown at the best score as it stood when the run started (the store raises the stored best
// during the run, which would hide the record from the player).
class MilestoneBar {
 public:
  enum class Moment { None, Milestone, Record, MilestoneAndRecord };

  // A fresh run: the best score before it. A revive keeps the run going, and this value.
  void StartRun(int32_t bestBefore) {
    bestBefore_ = bestBefore;
    crownShown_ = false;
  }
  // After a hit (or on showing): the ball's score, the milestone it aims at, and whether the
  // last hit passed a milestone. Returns what the player should be told.
  Moment Update(int32_t score, int32_t tagScore, bool passedMilestone);

  int32_t tagScore() const { return tagScore_; }
  float fill() const { return fill_; }  // 0..1
  bool crownShown() const { return crownShown_; }
  // The crown's centre across the bar, from the bar's centre, for a bar `barWidth` wide.
  float CrownX(float barWidth) const;

 private:
  int32_t bestBefore_ = 0;
  int32_t tagScore_ = 0;
  float fill_ = 0.0f;
  bool crownShown_ = false;
};

}  // namespace marivex
