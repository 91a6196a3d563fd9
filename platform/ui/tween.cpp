/*
 * Turns one-off property changes and whole timelines into values written once per Advance. A
 * factory function makes a Tween, a Sequence places tweens and calls at seconds on its timeline,
 * and TweenManager::Play moves that into a slot and returns a handle. Advance runs Step on each
 * active slot: ApplyAt writes the properties first, then the calls passed in that frame run, and
 * the play either loops or goes to Finish. Slots are reused, so a generation number tells a
 * current handle from an old one.
 */
#include "platform/ui/tween.h"

// tweeny's headers use fixed-width integers without including their header (g++ 12).
#include <tweeny/easing.h>
#include <cstdint>

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

// Maps progress 0 to 1 onto the curve's share of the way; InQuad turns 0.5 into 0.25. The result
// can leave that range: OutBack runs past 1 before it settles there.
float ApplyEase(Ease ease, float p) {
  using tweeny::easing;
  switch (ease) {
    case Ease::Linear:
      return easing::linear.run(p, 0.0f, 1.0f);
    case Ease::InQuad:
      return easing::quadraticIn.run(p, 0.0f, 1.0f);
    case Ease::OutQuad:
      return easing::quadraticOut.run(p, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return easing::quadraticInOut.run(p, 0.0f, 1.0f);
    case Ease::InCubic:
      return easing::cubicIn.run(p, 0.0f, 1.0f);
    case Ease::OutCubic:
      return easing::cubicOut.run(p, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return easing::cubicInOut.run(p, 0.0f, 1.0f);
    case Ease::InSine:
      return easing::sinusoidalIn.run(p, 0.0f, 1.0f);
    case Ease::OutSine:
      return easing::sinusoidalOut.run(p, 0.0f, 1.0f);
    case Ease::InOutSine:
      return easing::sinusoidalInOut.run(p, 0.0f, 1.0f);
    case Ease::OutBack:
      return easing::backOut.run(p, 0.0f, 1.0f);
  }
  return p;
}

// --- tweens

Tween::Tween(UiObject* object, Property property, glm::vec2 to, float duration)
    : object_(object), property_(property), to_(to), duration_(std::max(duration, 0.0f)) {
  // ApplyAt asks this weak pointer before it touches object_. Value tweens have no object and
  // count as alive.
  if (object_ != nullptr) life_ = object_->lifetime();
}

// hasFrom_ keeps ApplyAt from replacing this value with the property's current one.
Tween& Tween::From(glm::vec2 value) {
  from_ = value;
  hasFrom_ = true;
  return *this;
}

// Single numbers are copied into both components, so ApplyAt can interpolate every property as a
// vec2; Write then takes x alone. The casts from void* rely on the factory having stored a pointer
// of exactly the type that goes with the property.
glm::vec2 Tween::Read() const {
  switch (property_) {
    case Property::Alpha:
      return glm::vec2(static_cast<Graphic*>(widget_)->color.a);
    case Property::GroupAlpha:
      return glm::vec2(static_cast<CanvasGroup*>(widget_)->alpha);
    case Property::Scale:
      return object_->rect().localScale;
    case Property::AnchoredPosition:
      return object_->rect().anchoredPosition;
    case Property::LocalY:
      return glm::vec2(object_->localPosition().y);
    case Property::Rotation:
      return glm::vec2(object_->rect().rotation);
    case Property::Fill:
      return glm::vec2(static_cast<Image*>(widget_)->fillAmount);
    case Property::Value:
      return from_;
  }
  return glm::vec2(0.0f);
}

void Tween::Write(glm::vec2 value) const {
  switch (property_) {
    case Property::Alpha:
      static_cast<Graphic*>(widget_)->color.a = value.x;
      break;
    case Property::GroupAlpha:
      static_cast<CanvasGroup*>(widget_)->alpha = value.x;
      break;
    case Property::Scale:
      object_->rect().localScale = value;
      break;
    case Property::AnchoredPosition:
      object_->rect().anchoredPosition = value;
      break;
    case Property::LocalY: {
      // The x is read anew at each write, so another tween or widget may move the object sideways
      // meanwhile.
      const glm::vec2 at = object_->localPosition();
      object_->SetLocalPosition({at.x, value.x});
      break;
    }
    case Property::Rotation:
      object_->rect().rotation = value.x;
      break;
    case Property::Fill:
      static_cast<Image*>(widget_)->fillAmount = value.x;
      break;
    case Property::Value:
      if (setter_) setter_(value.x);
      break;
  }
}

Tween Fade(Graphic& graphic, float toAlpha, float seconds) {
  Tween tween(&graphic.object(), Tween::Property::Alpha, glm::vec2(toAlpha), seconds);
  tween.widget_ = &graphic;
  return tween;
}

Tween FadeGroup(CanvasGroup& group, float toAlpha, float seconds) {
  Tween tween(&group.object(), Tween::Property::GroupAlpha, glm::vec2(toAlpha), seconds);
  tween.widget_ = &group;
  return tween;
}

Tween ScaleTo(UiObject& object, glm::vec2 toScale, float seconds) {
  return Tween(&object, Tween::Property::Scale, toScale, seconds);
}

Tween MoveTo(UiObject& object, glm::vec2 toAnchoredPosition, float seconds) {
  return Tween(&object, Tween::Property::AnchoredPosition, toAnchoredPosition, seconds);
}

Tween MoveLocalY(UiObject& object, float toY, float seconds) {
  return Tween(&object, Tween::Property::LocalY, glm::vec2(toY), seconds);
}

Tween RotateTo(UiObject& object, float toDegrees, float seconds) {
  return Tween(&object, Tween::Property::Rotation, glm::vec2(toDegrees), seconds);
}

Tween FillTo(Image& image, float toAmount, float seconds) {
  Tween tween(&image.object(), Tween::Property::Fill, glm::vec2(toAmount), seconds);
  tween.widget_ = &image;
  return tween;
}

// Without an object there is nothing to read a start from, so it is set here. The curve is linear
// unless SetEase is called afterwards, unlike the other factories, which keep OutQuad.
Tween ValueTo(float from, float to, float seconds, std::function<void(float)> setter) {
  Tween tween(nullptr, Tween::Property::Value, glm::vec2(to), seconds);
  tween.From(from);
  tween.setter_ = std::move(setter);
  tween.ease_ = Ease::Linear;
  return tween;
}

// --- sequences

Sequence& Sequence::Append(Tween tween) {
  // The old end becomes the start that later Joins share. Append 0.5 s, Join 0.8 s: both start at
  // 0, end_ is 0.8, and the next Append starts at 0.8.
  lastStart_ = end_;
  end_ += tween.duration();
  steps_.push_back({lastStart_, std::move(tween)});
  return *this;
}

// lastStart_ stays as it is, so several Joins in a row start together, even when an interval was
// appended in between.
Sequence& Sequence::Join(Tween tween) {
  end_ = std::max(end_, lastStart_ + tween.duration());
  steps_.push_back({lastStart_, std::move(tween)});
  return *this;
}

// Leaves lastStart_ alone: a Join after this still goes with the last appended tween, not the
// inserted one.
Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  end_ = std::max(end_, atSeconds + tween.duration());
  steps_.push_back({atSeconds, std::move(tween)});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  end_ += std::max(seconds, 0.0f);
  return *this;
}

// The call takes no time, so a tween appended next starts at the same second.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  calls_.push_back({end_, std::move(callback)});
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  calls_.push_back({atSeconds, std::move(callback)});
  // Stretches the timeline where needed, since Step never looks past end_.
  end_ = std::max(end_, atSeconds);
  return *this;
}

// Any negative count loops endlessly. Step counts a finished play before it compares, so 0 plays
// once, just like 1.
Sequence& Sequence::SetLoops(int count, LoopType type) {
  loops_ = count;
  loopType_ = type;
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

// --- the player

TweenHandle TweenManager::Play(Tween tween) {
  Sequence sequence;
  sequence.Append(std::move(tween));
  return Play(std::move(sequence));
}

// Takes the first idle slot and adds one only when all are busy. Nothing is written to the
// properties here; that starts with an Advance.
TweenHandle TweenManager::Play(Sequence sequence) {
  std::size_t slot = 0;
  while (slot < slots_.size() && slots_[slot]->active) ++slot;
  if (slot == slots_.size()) slots_.push_back(std::make_unique<Running>());
  Running& running = *slots_[slot];
  running.sequence = std::move(sequence);
  running.time = 0;
  running.playsDone = 0;
  running.active = true;
  running.generation = nextGeneration_++;
  // Zero marks an invalid handle, so the counter skips it when it wraps around.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  return {static_cast<std::uint32_t>(slot), running.generation};
}

TweenManager::Running* TweenManager::Find(TweenHandle handle) {
  if (!handle.valid() || handle.slot >= slots_.size()) return nullptr;
  Running& running = *slots_[handle.slot];
  // A slot may have been given to a later Play; the generation then differs and the old handle
  // finds nothing.
  return running.active && running.generation == handle.generation ? &running : nullptr;
}

bool TweenManager::IsActive(TweenHandle handle) const {
  return const_cast<TweenManager*>(this)->Find(handle) != nullptr;
}

int TweenManager::activeCount() const {
  int count = 0;
  for (const auto& running : slots_) count += running->active ? 1 : 0;
  return count;
}

// Tweens started from a callback begin with the next frame.
void TweenManager::Advance(float seconds) {
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A callback may call Play and grow slots_. That moves the unique_ptrs but not the Running
    // objects, so this reference stays valid.
    Running& running = *slots_[i];
    if (running.active) Step(running, seconds);
  }
}

void TweenManager::Step(Running& running, float seconds) {
  Sequence& sequence = running.sequence;
  const std::uint32_t generation = running.generation;
  const float end = sequence.end_;
  const float before = running.time;
  running.time += seconds;
  // playsDone counts from 0, so a Yoyo runs forwards in plays 0, 2, 4 and backwards in 1, 3, 5.
  const bool backwards = sequence.loopType_ == LoopType::Yoyo && running.playsDone % 2 == 1;
  const float now = std::min(running.time, end);
  // Values are written before the calls run, so a callback sees the properties as of `now`.
  ApplyAt(running, backwards ? end - now : now, backwards);
  if (!backwards) {
    for (const Sequence::Call& call : sequence.calls_) {
      // The window leaves out `before` and takes in `now`, so a call on a frame boundary isn't run
      // by both frames: one at 0.5 runs in the step from 0.4 to 0.5, not in that from 0.5 to 0.6.
      // The second half admits calls at 0.
      const bool due = call.at <= now && (call.at > before || (before == 0 && call.at == 0));
      if (due && call.callback) call.callback();
      // Finish replaces the sequence, and with it the list being walked, so the loop must not go
      // on. The generation also catches a slot the callback killed and then filled again.
      if (!running.active || running.generation != generation) return;  // killed by the call
    }
  }
  if (running.time < end) return;
  ++running.playsDone;
  if (sequence.loops_ < 0 || running.playsDone < sequence.loops_) {
    // The time left over carries into the next play, so loops don't drift: with an end of 1.0, a
    // time of 1.1 restarts at 0.1.
    running.time = end > 0.0f ? running.time - end : 0.0f;
    // A restart replays from the values read at the first start.
    for (Sequence::Step& step : sequence.steps_) step.finished = false;
    return;
  }
  Finish(running, true);
}

// Each tween writes while its time runs and once more at its end, then leaves the property to
// whatever changes it next.
void TweenManager::ApplyAt(Running& running, float time, bool backwards, bool toEnd) {
  for (Sequence::Step& step : running.sequence.steps_) {
    Tween& tween = step.tween;
    const float local = time - step.start;
    // Going backwards, a step before its start time must still be written once, at progress 0, to
    // put its start value back.
    if (!toEnd && (step.finished || (!backwards && local < 0.0f))) continue;
    if (!tween.TargetAlive()) continue;
    if (!step.started) {
      // Reading this late lets a step begin from whatever earlier steps have left in the property.
      if (!tween.hasFrom_) tween.From(tween.Read());
      step.started = true;
    }
    // A zero duration jumps to the end value. Otherwise, a start of 0.5, a duration of 0.4 and a
    // time of 0.6 give 0.25, which OutQuad turns into 0.4375 of the way.
    const float progress =
        tween.duration_ > 0.0f ? std::clamp(local / tween.duration_, 0.0f, 1.0f) : 1.0f;
    const float eased = ApplyEase(tween.ease_, progress);
    tween.Write(tween.from_ + (tween.to_ - tween.from_) * eased);
    step.finished = backwards ? progress <= 0.0f : progress >= 1.0f;
  }
}

// The slot is idle and its sequence emptied before onComplete runs, so the callback may start a
// new tween in this very slot. Nothing here touches `running` after that.
void TweenManager::Finish(Running& running, bool runCallbacks) {
  running.active = false;
  std::function<void()> onComplete = std::move(running.sequence.onComplete_);
  running.sequence = Sequence();
  if (runCallbacks && onComplete) onComplete();
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
  Running* running = Find(handle);
  if (running == nullptr) return;
  if (complete) {
    Sequence& sequence = running->sequence;
    const float before = running->time;
    // Steps are written in the order they were added, so where several change one property the
    // last added wins. A Yoyo killed on its way back also lands on its `to` values.
    ApplyAt(*running, sequence.end_, false, true);
    for (const Sequence::Call& call : sequence.calls_) {
      if (call.at > before && call.callback) call.callback();
    }
  }
  Finish(*running, complete);
}

// One matching step ends the whole sequence, including its steps on other objects.
void TweenManager::KillTarget(const UiObject& object) {
  for (const auto& running : slots_) {
    if (!running->active) continue;
    for (const Sequence::Step& step : running->sequence.steps_) {
      if (step.tween.object_ == &object) {
        Finish(*running, false);
        // Needed because Finish has just replaced the steps being walked.
        break;
      }
    }
  }
}

void TweenManager::KillAll() {
  for (const auto& running : slots_) {
    if (running->active) Finish(*running, false);
  }
}

}  // namespace marivex::ui
