#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_object.h"

namespace marivex::ui {

// Finds an object by a child path relative to `from` once and keeps the answer until the
// path changes, so widgets can name their parts in the authored files.
class PathRef {
 public:
  PathRef() = default;
  explicit PathRef(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  void SetPath(std::string path) {
    path_ = std::move(path);
    cached_ = nullptr;
  }
  // An empty path means `from` itself.
  UiObject* Resolve(const UiObject& from) const;
  // A copy for a cloned widget: the same path, looked up again in the copy.
  PathRef Copy() const { return PathRef(path_); }

 private:
  std::string path_;
  mutable UiObject* cached_ = nullptr;
  mutable std::weak_ptr<const UiObject*> cachedLife_;
};

// A button: a press over it and a release still over it is a click. While pressed it shows the
// pressed look on its target graphic (its own unless `target` names a child): the colour
// multiplied by `pressedTint` and the target moved by `pressedOffset`.
class Button final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "Button";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  bool interactable = true;
  Color pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
  Color disabledTint{0.7f, 0.7f, 0.7f, 0.6f};
  glm::vec2 pressedOffset{0.0f, -3.0f};  // reference units
  PathRef target;                        // child path of the graphic to tint, empty for self

  Event<> onClick;

  bool pressed() const { return pressed_; }
  // What a click does, for code that presses the button itself (the autopilot goes through the
  // dispatcher instead, as a finger would).
  void Click();

  unsigned pointerEvents() const override {
    return kPointerDown | kPointerUp | kPointerClick | kPointerEnter | kPointerExit;
  }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnActiveChanged(bool activeInHierarchy) override;
  // The look a target graphic gets (for the draw pass).
  Color Tint() const;
  glm::vec2 Offset() const { return pressed_ && over_ ? pressedOffset : glm::vec2(0.0f); }

 private:
  void SetPressed(bool pressed, bool over);
  bool pressed_ = false;
  bool over_ = false;
};

// Multiplies the alpha of everything under its object, and can make the subtree ignore the
// pointer (`blocksRaycasts` off) or refuse presses (`interactable` off).
class CanvasGroup final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "CanvasGroup";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Cuts off what its object's descendants draw outside its rectangle (a scroll view's viewport),
// and lets the pointer reach them only inside it. The clipping is exact for rectangles that are
// not turned; a turned descendant is kept or dropped whole.
class RectClip final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "RectClip";
  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;
};

}  // namespace marivex::ui
