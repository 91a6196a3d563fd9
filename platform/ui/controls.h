#pragma once

// The interactive widgets beyond the plain button: toggle, layout groups, scroll view and the
// press-and-hold repeat button.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

class Toggle;

// Keeps at most one toggle on among the toggles that name it as their group (a parent object).
class ToggleGroup final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "ToggleGroup";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  // With this off, a click on the toggle that is on leaves it on.
  bool allowSwitchOff = false;
};

// A switch: a click flips `isOn`, shows the `graphic` (a child, "Checkmark" by default) while on
// and raises onValueChanged. In a group (the nearest ancestor with a ToggleGroup when
// `useGroup`) switching one on switches the others off.
class Toggle final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "Toggle";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  bool interactable = true;
  bool useGroup = false;
  PathRef graphic{"Checkmark"};
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state; raises onValueChanged when it changed and `notify`.
  void SetIsOn(bool on, bool notify = true);

  unsigned pointerEvents() const override { return kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;
  void OnLayout() override;

 private:
  ToggleGroup* Group() const;
  bool isOn_ = false;
};

// Places the active children of its object one after another, down (vertical) or to the right
// (horizontal), from the padded edge the alignment says, `spacing` apart. Children keep their
// own sizes; with `controlCrossSize` they are stretched across the other axis. With
// `fitContent` the object's own length along the axis grows or shrinks to hold them (a scroll
// view's content).
class LayoutGroup final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "LayoutGroup";
  enum class Direction { Horizontal, Vertical };

  LayoutGroup(UiObject& owner, Direction direction) : UiComponent(owner), direction(direction) {}
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  Direction direction;
  float spacing = 0;        // reference units between children
  glm::vec4 padding{0.0f};  // left, right, top, bottom, reference units
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool controlCrossSize = false;
  bool fitContent = false;

  void OnLayout() override;
};

// A scroll view: dragging moves its `content` (a child path, default "Content") along the axes
// it scrolls, within the `viewport` (default its own object), and a flick glides on and slows.
// The content never leaves a gap at its start or end; content shorter than the viewport rests
// at its start (top or left).
class ScrollRect final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "ScrollRect";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second of gliding
  PathRef content{"Content"};
  PathRef viewport;

  // 0 at the start (top, left) to 1 at the end, of the distance the content can move.
  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  glm::vec2 velocity() const { return velocity_; }  // reference units per second
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  Event<glm::vec2> onValueChanged;  // the normalized position after a move

  unsigned pointerEvents() const override { return kPointerDrag; }
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData&) override;
  bool wantsUpdate() const override { return true; }
  void Update(const UiFrame& frame) override;

 private:
  // How far the content may move from its start, per axis (reference units, >= 0), and where
  // it is now from its start.
  struct Travel {
    glm::vec2 range{0.0f};
    glm::vec2 offset{0.0f};
    bool valid = false;
  };
  Travel Measure() const;
  glm::vec2 Axes() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }
  void MoveContent(glm::vec2 delta);
  void Clamp();

  bool dragging_ = false;
  glm::vec2 velocity_{0.0f};
  glm::vec2 dragMoved_{0.0f};  // since the last frame, for the flick's speed
};

// A press-and-hold button: fires onPress when pressed and then in every frame once it has been
// held longer than `interval` (only once with `invokeOnce`), onRelease when let go (on a touch
// screen twice: the release and the finger leaving). With `imagePressEffect` the `image` (a
// child path, empty for its own) glows from normalAlpha to maxAlpha over the effect's duration.
class RepeatButton final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "RepeatButton";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  PathRef image;
  bool imagePressEffect = false;
  float imagePressEffectDuration = 3.0f;  // seconds
  float normalAlpha = 0.1f;
  float maxAlpha = 1.0f;
  bool invokeOnce = false;
  float interval = 0.1f;  // seconds

  Event<> onPress;
  Event<> onRelease;

  bool isPointerDown() const { return isPointerDown_; }

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerExit; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  bool wantsUpdate() const override { return true; }
  void Update(const UiFrame& frame) override;

 private:
  void Release();
  Graphic* Target() const;

  bool started_ = false;
  Color color_{1.0f};
  bool hadInvoke_ = false;
  bool isPointerDown_ = false;
  float recordTime_ = 0;  // seconds of canvas time at the press
  float now_ = 0;         // seconds of canvas time of the last frame
};

}  // namespace marivex::ui
