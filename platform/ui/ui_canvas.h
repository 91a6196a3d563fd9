#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_object.h"

namespace marivex::ui {

class FontLibrary;
class UiDrawBuilder;

// The pointer's path through the UI tree: which object a press went to, dragging and clicks.
// It can be switched off (while an advertisement plays): a press in progress is then let go
// without a click, and nothing reaches the UI until it is on again.
class UiEventSystem {
 public:
  // Screen pixels the pointer must travel, pressed, before a drag begins (and the click is off).
  static constexpr float kDragThresholdPixels = 10.0f;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The object the current press went to (null when not pressed).
  UiObject* pressTarget() const { return press_; }
  bool dragging() const { return dragging_; }

  // Internal to the canvas.
  void Dispatch(class UiCanvas& canvas, const PointerInput& pointer, float time);

 private:
  void Press(UiCanvas& canvas, glm::vec2 position, float time);
  void Move(UiCanvas& canvas, glm::vec2 position, float time);
  void Release(UiCanvas& canvas, glm::vec2 position, float time);
  void Cancel();
  bool StillExists(UiObject* object) const;

  bool enabled_ = true;
  bool down_ = false;
  bool dragging_ = false;
  bool over_ = false;  // the pointer is over the press target (or a descendant)
  UiObject* press_ = nullptr;
  UiObject* drag_ = nullptr;
  std::weak_ptr<const UiObject*> pressLife_;
  std::weak_ptr<const UiObject*> dragLife_;
  PointerEventData data_;
  glm::vec2 lastPosition_{0.0f};
  glm::vec2 pressScreen_{0.0f};
};

// The root of a UI: a tree of objects under the object named "Canvas", scaled from a reference
// width of 750 to the screen, so the same authored screens fit any portrait size (the height in
// reference units follows the screen's shape).
//
// A frame is Update (layout, pointer, the widgets' per-frame work, deleting what was destroyed)
// and then BuildDrawList. Everything but the draw list's use runs headless.
class UiCanvas final : public TextInputSink {
 public:
  static constexpr float kReferenceWidth = 750.0f;  // reference units across the screen

  explicit UiCanvas(std::string rootName = "Canvas");
  ~UiCanvas();
  UiCanvas(const UiCanvas&) = delete;
  UiCanvas& operator=(const UiCanvas&) = delete;

  UiObject& root() { return *root_; }
  const UiObject& root() const { return *root_; }

  // The screen in pixels; the canvas takes the reference width and the height of the same shape.
  void SetScreenSize(glm::vec2 pixels);
  glm::vec2 screenSize() const { return screen_; }
  // Screen pixels per reference unit: screen width / 750 (what the screens call `uiScaleFix`).
  float scaleFactor() const { return scale_; }
  // The canvas in reference units (750 wide).
  glm::vec2 size() const { return screen_ / scale_; }

  // Screen pixels (origin top-left, y down) to canvas space (origin centre, y up) and back.
  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

  // One frame: lays out, hands the pointer to the widgets, runs the widgets' per-frame work and
  // deletes what Destroy set aside. The canvas takes the pointer's screen size (the host keeps
  // it up to date, so a resized window re-lays the UI). `deltaTime` is seconds of unscaled time
  // (pointer timing, repeat buttons, scroll glides).
  void Update(float deltaTime, const PointerInput& pointer);
  // Places every active object on the canvas (Update does it first; call it after changing
  // the tree when placements must be read before the next frame).
  // With `includeInactive`, hidden objects are placed too (as if shown): for checks that lay
  // out every text of every screen.
  void Layout(bool includeInactive = false);

  // The object whose graphic takes a hit at a canvas point, from the top of the drawing order:
  // active, `raycastTarget`, not under a group that blocks the pointer, inside every clip above.
  UiObject* Raycast(glm::vec2 canvasPoint) const;

  UiEventSystem& events() { return events_; }
  // Switches all UI input on or off.
  void SetInputEnabled(bool enabled) { events_.SetEnabled(enabled); }

  // The quads of everything active, in drawing order. `fonts` lays out the texts (null leaves
  // them out).
  void BuildDrawList(UiDrawList& list, FontLibrary* fonts);

  // --- text fields
  // The window that takes text while a field has the focus (null: none, as headless).
  void SetTextInputHost(TextInputHost* host) { textHost_ = host; }
  // Gives a field the focus (null takes it away); the field before it ends its edit.
  void FocusInputField(class InputField* field);
  class InputField* focusedInputField() const;
  void OnTextInput(std::string_view utf8) override;
  void OnTextEditing(std::string_view composition, int cursor) override;
  void OnEditKey(EditKey key) override;

  float time() const { return frame_.time; }
  std::int64_t frameCount() const { return frame_.frameCount; }

 private:
  void LayoutObject(UiObject& object, const glm::mat3& parentToCanvas, const Rect& parentRect,
                    bool includeInactive);
  void UpdateObject(UiObject& object);
  UiObject* RaycastObject(UiObject& object, glm::vec2 point) const;
  // What an object's drawing inherits from above it besides the builder's tint and clip.
  struct DrawState {
    glm::vec2 screenOffset{0.0f};  // pixels, of pressed buttons above
    const UiObject* lookTarget = nullptr;
    Color lookTint{1.0f};
    glm::vec2 lookOffset{0.0f};  // reference units
  };
  void DrawObject(const UiObject& object, UiDrawBuilder& builder, DrawState state);
  static void NarrowClip(const Rect& rect, const glm::mat3& toScreen, UiDrawBuilder& builder);

  std::unique_ptr<UiObject> root_;
  glm::vec2 screen_{540.0f, 960.0f};
  float scale_ = 540.0f / kReferenceWidth;
  UiEventSystem events_;
  UiFrame frame_;
  glm::mat3 canvasToScreen_{1.0f};
  std::vector<UiComponent*> updating_;  // gathered each frame, kept for its storage
  TextInputHost* textHost_ = nullptr;
  class InputField* focused_ = nullptr;
  std::weak_ptr<const UiObject*> focusedLife_;
};

}  // namespace marivex::ui
