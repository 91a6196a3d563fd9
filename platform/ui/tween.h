#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_object.h"

namespace marivex::ui {

class Graphic;
class CanvasGroup;
class Image;
class TweenManager;

// Easing curves (tweeny's).
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};
float ApplyEase(Ease ease, float progress);

// One change of one property of a UI object over time: its alpha, scale, position, turn or
// fill. The start value is read when the tween starts (inside a sequence: when its turn comes)
// unless From sets it. Made by the factory functions below, played by a TweenManager alone or
// inside a Sequence.
class Tween {
 public:
  enum class Property { Alpha, GroupAlpha, Scale, AnchoredPosition, LocalY, Rotation, Fill, Value };

  Tween& From(glm::vec2 value);
  Tween& From(float value) { return From(glm::vec2(value)); }
  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }

  float duration() const { return duration_; }

 private:
  friend class Sequence;
  friend class TweenManager;
  friend Tween Fade(Graphic&, float, float);
  friend Tween FadeGroup(CanvasGroup&, float, float);
  friend Tween ScaleTo(UiObject&, glm::vec2, float);
  friend Tween MoveTo(UiObject&, glm::vec2, float);
  friend Tween MoveLocalY(UiObject&, float, float);
  friend Tween RotateTo(UiObject&, float, float);
  friend Tween FillTo(Image&, float, float);
  friend Tween ValueTo(float, float, float, std::function<void(float)>);

  Tween(UiObject* object, Property property, glm::vec2 to, float duration);
  glm::vec2 Read() const;
  void Write(glm::vec2 value) const;
  bool TargetAlive() const { return object_ == nullptr || !life_.expired(); }

  UiObject* object_;
  std::weak_ptr<const UiObject*> life_;
  void* widget_ = nullptr;  // the graphic, group or image the property belongs to
  Property property_;
  glm::vec2 from_{0.0f};
  glm::vec2 to_;
  bool hasFrom_ = false;
  float duration_;  // seconds
  Ease ease_ = Ease::OutQuad;
  std::function<void(float)> setter_;  // Value tweens
};

// The alpha of a picture or text.
Tween Fade(Graphic& graphic, float toAlpha, float seconds);
// The alpha of everything under a group.
Tween FadeGroup(CanvasGroup& group, float toAlpha, float seconds);
Tween ScaleTo(UiObject& object, glm::vec2 toScale, float seconds);
Tween MoveTo(UiObject& object, glm::vec2 toAnchoredPosition, float seconds);
// The pivot's height over the parent's pivot (reference units).
Tween MoveLocalY(UiObject& object, float toY, float seconds);
Tween RotateTo(UiObject& object, float toDegrees, float seconds);
Tween FillTo(Image& image, float toAmount, float seconds);
// Any number from `from` to `to`, handed to `setter` every frame.
Tween ValueTo(float from, float to, float seconds, std::function<void(float)> setter);

enum class LoopType { Restart, Yoyo };

// Tweens and calls on one timeline: Append starts a tween when everything before has ended,
// Join starts it with the one appended last, intervals wait, callbacks run when the timeline
// passes them. Loops replay the whole (Yoyo: backwards every second time).
class Sequence {
 public:
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
  // `count` plays in all; -1 loops until killed.
  Sequence& SetLoops(int count, LoopType type = LoopType::Restart);
  Sequence& OnComplete(std::function<void()> callback);

  float duration() const { return end_; }

 private:
  friend class TweenManager;
  struct Step {
    float start = 0;  // seconds into the timeline
    Tween tween;
    bool started = false;
    bool finished = false;  // written its last value in this play
  };
  struct Call {
    float at = 0;
    std::function<void()> callback;
  };
  std::vector<Step> steps_;
  std::vector<Call> calls_;
  float end_ = 0;        // seconds: where the next Append goes
  float lastStart_ = 0;  // where the last appended tween began (for Join)
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  std::function<void()> onComplete_;
};

// Names a playing tween or sequence; stays safe to use after it ends (it is then inactive).
struct TweenHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no tween
  bool valid() const { return generation != 0; }
};

// Plays tweens on the game clock: Advance once per frame with the frame's game seconds, so a
// replay with a fixed frame time plays them identically. A tween whose object is deleted skips
// its changes; killing stops without completing unless asked.
class TweenManager {
 public:
  TweenHandle Play(Tween tween);
  TweenHandle Play(Sequence sequence);
  void Advance(float seconds);

  bool IsActive(TweenHandle handle) const;
  // Stops where it is (no more changes, no callbacks) or, with `complete`, jumps to the end
  // values and runs the callbacks still due and OnComplete.
  void Kill(TweenHandle handle, bool complete = false);
  // Kills everything that changes `object` (without completing).
  void KillTarget(const UiObject& object);
  void KillAll();
  int activeCount() const;

 private:
  struct Running {
    Sequence sequence;
    float time = 0;  // seconds into the current play of the timeline
    int playsDone = 0;
    bool active = false;
    std::uint32_t generation = 0;
  };
  Running* Find(TweenHandle handle);
  void Step(Running& running, float seconds);
  // `toEnd` writes every tween's end value whatever it did before (a completing kill).
  void ApplyAt(Running& running, float time, bool backwards, bool toEnd = false);
  void Finish(Running& running, bool runCallbacks);

  std::vector<std::unique_ptr<Running>> slots_;
  std::uint32_t nextGeneration_ = 1;
  int advancing_ = 0;
};

}  // namespace marivex::ui
