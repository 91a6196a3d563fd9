#include "platform/ui/ui_canvas.h"

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/ui_draw_builder.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

namespace {

// The nearest object from `object` up that has a component wanting one of `mask`'s events.
UiObject* HandlerFor(UiObject* object, unsigned mask) {
  // The walk includes `object` itself, so a press on a label inside a button reaches the button. A
  // null object gives null.
  for (UiObject* at = object; at != nullptr; at = at->parent()) {
    for (std::size_t i = 0; i < at->componentCount(); ++i) {
      const UiComponent* component = at->component(i);
      if (component != nullptr && (component->pointerEvents() & mask) != 0) return at;
    }
  }
  return nullptr;
}

// Whether the pointer may press anything under `object` (a group above may refuse it).
bool Interactable(const UiObject& object) {
  // A single refusing group anywhere above is enough; a nearer group that allows input can't
  // override it.
  for (const UiObject* at = &object; at != nullptr; at = at->parent()) {
    if (const CanvasGroup* group = at->Get<CanvasGroup>(); group != nullptr && !group->interactable)
      return false;
  }
  return true;
}

// Calls `call` on each component of this one object that wants an event in `mask`; parents aren't
// told.
template <class Call>
void Send(UiObject* object, unsigned mask, Call call) {
  if (object == nullptr) return;
  // Components are read by index: a handler may add components, and the count is read anew.
  for (std::size_t i = 0; i < object->componentCount(); ++i) {
    UiComponent* component = object->component(i);
    if (component != nullptr && (component->pointerEvents() & mask) != 0) call(*component);
  }
}

// A hit on a child counts as over the target, so sliding from a button's frame onto its label
// isn't leaving it.
bool Over(UiObject* hit, UiObject* target) {
  return hit != nullptr && target != nullptr && (hit == target || hit->IsDescendantOf(*target));
}

}  // namespace

// --- event system

void UiEventSystem::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // enabled_ is already false here, so a handler that switches input off again during Cancel
  // returns at once.
  if (!enabled) Cancel();
}

// Valid only for press_ and drag_, whose lifetimes are kept; the object itself isn't dereferenced.
// When both are the same object either lifetime would do.
bool UiEventSystem::StillExists(UiObject* object) const {
  return object != nullptr && (object == press_ ? !pressLife_.expired() : !dragLife_.expired());
}

void UiEventSystem::Dispatch(UiCanvas& canvas, const PointerInput& pointer, float time) {
  if (!enabled_) return;
  const glm::vec2 screen(pointer.x, pointer.y);
  const glm::vec2 position = canvas.ScreenToCanvas(screen);
  // Press, move and release are tested in turn rather than as alternatives, so a tap that starts
  // and ends within one frame still gets both its press and its release.
  if (pointer.pressed && !down_) {
    pressScreen_ = screen;
    Press(canvas, position, time);
  }
  if (down_ && pointer.held && position != lastPosition_) Move(canvas, position, time);
  // A pointer that is no longer held also counts as released, so a missed release can't leave the
  // target pressed.
  if (down_ && (pointer.released || !pointer.held)) Release(canvas, position, time);
}

void UiEventSystem::Press(UiCanvas& canvas, glm::vec2 position, float time) {
  down_ = true;
  dragging_ = false;
  data_ = PointerEventData{};
  data_.position = data_.pressPosition = lastPosition_ = position;
  data_.time = time;
  data_.canvas = &canvas;
  UiObject* hit = canvas.Raycast(position);
  // A press anywhere but on the field with the focus ends its edit.
  if (InputField* field = canvas.focusedInputField();
      field != nullptr && !Over(hit, &field->object()))
    canvas.FocusInputField(nullptr);
  // Press and drag targets are looked up separately: a button inside a scrolling list can take the
  // press while the list takes the drag.
  press_ = HandlerFor(hit, kPointerDown | kPointerClick | kPointerUp);
  // A refused press is dropped, not handed to an object further up. The drag target isn't checked,
  // so a list can still be dragged by a disabled button.
  if (press_ != nullptr && !Interactable(*press_)) press_ = nullptr;
  drag_ = HandlerFor(hit, kPointerDrag);
  pressLife_ = press_ != nullptr ? press_->lifetime() : std::weak_ptr<const UiObject*>();
  dragLife_ = drag_ != nullptr ? drag_->lifetime() : std::weak_ptr<const UiObject*>();
  data_.pressTarget = press_;
  over_ = press_ != nullptr;
  Send(press_, kPointerEnter, [&](UiComponent& c) { c.OnPointerEnter(data_); });
  Send(press_, kPointerDown, [&](UiComponent& c) { c.OnPointerDown(data_); });
}

void UiEventSystem::Move(UiCanvas& canvas, glm::vec2 position, float time) {
  data_.delta = position - lastPosition_;
  data_.position = lastPosition_ = position;
  data_.time = time;
  // Drag distance is measured in screen pixels, so the finger travel needed doesn't change with
  // the canvas scale.
  const glm::vec2 screen = canvas.CanvasToScreen(position);
  if (!dragging_ && StillExists(drag_) &&
      glm::distance(screen, pressScreen_) >= kDragThresholdPixels) {
    dragging_ = true;
    // The first delta covers the whole way from the press, so what was moved below the threshold
    // isn't lost. If x goes 0, 3, 12 and the drag begins at 12, the delta is 12, not 9.
    data_.delta = position - data_.pressPosition;
    Send(drag_, kPointerDrag, [&](UiComponent& c) { c.OnBeginDrag(data_); });
  }
  // Asked again because OnBeginDrag may have deleted the target. The move that begins a drag also
  // sends its first OnDrag.
  if (dragging_ && StillExists(drag_)) {
    Send(drag_, kPointerDrag, [&](UiComponent& c) { c.OnDrag(data_); });
  }
  if (StillExists(press_)) {
    const bool over = Over(canvas.Raycast(position), press_);
    // Enter and exit are sent only on a change, while the press target stays the same: sliding off
    // and back on again restores the press.
    if (over != over_) {
      over_ = over;
      if (over) {
        Send(press_, kPointerEnter, [&](UiComponent& c) { c.OnPointerEnter(data_); });
      } else {
        Send(press_, kPointerExit, [&](UiComponent& c) { c.OnPointerExit(data_); });
      }
    }
  }
}

// On a touch screen the finger leaves as it lifts: the press target hears the release, the click
// when the finger is still over it and no drag began, then the pointer leaving it.
void UiEventSystem::Release(UiCanvas& canvas, glm::vec2 position, float time) {
  data_.position = position;
  data_.time = time;
  // Cleared before any handler runs, so one that switches input off finds nothing to cancel and
  // the target isn't released twice.
  down_ = false;
  if (StillExists(press_)) {
    UiObject* target = press_;
    // Settled before OnPointerUp, whose handlers may move or hide objects and so change what the
    // raycast finds.
    const bool click = !dragging_ && Over(canvas.Raycast(position), target);
    Send(target, kPointerUp, [&](UiComponent& c) { c.OnPointerUp(data_); });
    // The up handler may have deleted the target or disabled its group, so both are asked again
    // before the click.
    if (click && !pressLife_.expired() && Interactable(*target)) {
      Send(target, kPointerClick, [&](UiComponent& c) { c.OnPointerClick(data_); });
    }
    // The click may have deleted the target too.
    if (!pressLife_.expired()) {
      Send(target, kPointerExit, [&](UiComponent& c) { c.OnPointerExit(data_); });
    }
  }
  if (dragging_ && StillExists(drag_)) {
    Send(drag_, kPointerDrag, [&](UiComponent& c) { c.OnEndDrag(data_); });
  }
  press_ = drag_ = nullptr;
  dragging_ = false;
  over_ = false;
}

// A press cut off by switching input off lets its target go without a click, so nothing stays
// pressed while the UI is deaf.
void UiEventSystem::Cancel() {
  if (!down_) return;
  // The events carry the last known position and time, since a cancel comes without a new pointer
  // sample.
  if (StillExists(press_)) {
    Send(press_, kPointerUp, [&](UiComponent& c) { c.OnPointerUp(data_); });
    if (!pressLife_.expired())
      Send(press_, kPointerExit, [&](UiComponent& c) { c.OnPointerExit(data_); });
  }
  if (dragging_ && StillExists(drag_))
    Send(drag_, kPointerDrag, [&](UiComponent& c) { c.OnEndDrag(data_); });
  down_ = dragging_ = over_ = false;
  press_ = drag_ = nullptr;
}

// --- canvas

UiCanvas::UiCanvas(std::string rootName) : root_(std::make_unique<UiObject>(std::move(rootName))) {
  // Gives the root its rectangle and scale_ a value before the first Update.
  SetScreenSize(screen_);
}

UiCanvas::~UiCanvas() = default;

void UiCanvas::SetScreenSize(glm::vec2 pixels) {
  // An empty size is ignored and the last one kept, so scale_ stays above zero for ScreenToCanvas
  // to divide by.
  if (pixels.x <= 0.0f || pixels.y <= 0.0f) return;
  screen_ = pixels;
  // Width alone sets the scale: a screen twice kReferenceWidth wide has two pixels per unit,
  // whatever its height.
  scale_ = pixels.x / kReferenceWidth;
  RectTransform& rect = root_->rect();
  rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.5f);
  rect.anchoredPosition = glm::vec2(0.0f);
  rect.sizeDelta = size();
}

// On a 1000 by 500 screen with scale_ 2, pixel (600, 150) is 100 right of and 100 above the
// centre, which gives (50, 50).
glm::vec2 UiCanvas::ScreenToCanvas(glm::vec2 screenPixels) const {
  return glm::vec2(screenPixels.x - screen_.x * 0.5f, screen_.y * 0.5f - screenPixels.y) / scale_;
}

// The exact inverse of ScreenToCanvas: (50, 50) in that example goes back to (600, 150).
glm::vec2 UiCanvas::CanvasToScreen(glm::vec2 canvasPoint) const {
  return glm::vec2(canvasPoint.x * scale_ + screen_.x * 0.5f,
                   screen_.y * 0.5f - canvasPoint.y * scale_);
}

void UiCanvas::FocusInputField(InputField* field) {
  InputField* previous = focusedInputField();
  if (previous == field) return;
  // The new focus is stored before either field is told, so focusedInputField already gives the
  // new field when the old one reacts to losing it.
  focused_ = field;
  focusedLife_ = field != nullptr ? field->object().lifetime() : std::weak_ptr<const UiObject*>();
  if (previous != nullptr) previous->Focus(false);
  if (field != nullptr) {
    field->Focus(true);
    if (textHost_ != nullptr) {
      const Rect& rect = field->object().placedRect();
      const glm::vec2 a = CanvasToScreen(field->object().TransformPoint(rect.min));
      const glm::vec2 b = CanvasToScreen(field->object().TransformPoint(rect.max()));
      // Turning y over swaps top and bottom, so the corners are sorted again before they are
      // handed on. The rectangle is the one from the last Layout.
      textHost_->StartTextInput(glm::min(a, b), glm::max(a, b));
    }
  } else if (textHost_ != nullptr) {
    textHost_->StopTextInput();
  }
}

// A deleted field reads as no focus, so callers needn't clear focused_ when a field goes away.
InputField* UiCanvas::focusedInputField() const {
  return focused_ != nullptr && !focusedLife_.expired() ? focused_ : nullptr;
}

// Typed text is dropped, not queued, while nothing has the focus or events are switched off.
// OnTextEditing and OnEditKey keep the same rule.
void UiCanvas::OnTextInput(std::string_view utf8) {
  if (InputField* field = focusedInputField(); field != nullptr && events_.enabled())
    field->Insert(utf8);
}

void UiCanvas::OnTextEditing(std::string_view composition, int) {
  if (InputField* field = focusedInputField(); field != nullptr && events_.enabled())
    field->Compose(composition);
}

void UiCanvas::OnEditKey(EditKey key) {
  if (InputField* field = focusedInputField(); field != nullptr && events_.enabled())
    field->Key(key);
}

void UiCanvas::Update(float deltaTime, const PointerInput& pointer) {
  frame_.deltaTime = deltaTime;
  frame_.time += deltaTime;
  ++frame_.frameCount;
  root_->SetFrameStamp(frame_.frameCount);
  const glm::vec2 pointerScreen(pointer.screenWidth, pointer.screenHeight);
  // Resizing comes before Layout, so this frame is already laid out for the new screen.
  if (pointerScreen != screen_ && pointerScreen.x > 0.0f && pointerScreen.y > 0.0f)
    SetScreenSize(pointerScreen);
  // Must come before Dispatch, whose raycasts use the placements made here.
  Layout();
  events_.Dispatch(*this, pointer, frame_.time);
  // Widgets that want a frame are gathered first: one may change the tree while it runs.
  updating_.clear();
  UpdateObject(*root_);
  for (std::size_t i = 0; i < updating_.size(); ++i) updating_[i]->Update(frame_);
  // Comes after the loop because updating_ holds raw component pointers.
  root_->SweepDestroyed();
}

void UiCanvas::UpdateObject(UiObject& object) {
  // An inactive object ends the walk for its whole subtree. Parents are gathered before their
  // children, so they also update first.
  if (!object.activeInHierarchy()) return;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    UiComponent* component = object.component(i);
    if (component != nullptr && component->wantsUpdate()) updating_.push_back(component);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) UpdateObject(*object.child(i));
}

void UiCanvas::Layout(bool includeInactive) {
  root_->rect().sizeDelta = size();
  // The root has no parent, so it is placed in an empty rectangle at the origin with an identity
  // matrix.
  LayoutObject(*root_, glm::mat3(1.0f), Rect{}, includeInactive);
}

void UiCanvas::LayoutObject(UiObject& object, const glm::mat3& parentToCanvas,
                            const Rect& parentRect, bool includeInactive) {
  // A skipped subtree keeps the placement it had before; includeInactive is for callers that need
  // hidden objects measured.
  if (!object.activeSelf() && !includeInactive) return;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    // Runs before the object is placed, so a component can still change its rectangle for this
    // pass.
    if (UiComponent* component = object.component(i)) component->OnLayout();
  }
  const Placement placement = PlaceInParent(object.rect(), parentRect);
  // The object's own transform is applied first, then the parent's, so a parent's scale and turn
  // carry through to all descendants.
  const glm::mat3 toCanvas = parentToCanvas * LocalMatrix(object.rect(), placement.pivotInParent);
  object.SetPlacement(placement.localRect, toCanvas);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    LayoutObject(*object.child(i), toCanvas, placement.localRect, includeInactive);
}

UiObject* UiCanvas::Raycast(glm::vec2 canvasPoint) const {
  return RaycastObject(*root_, canvasPoint);
}

UiObject* UiCanvas::RaycastObject(UiObject& object, glm::vec2 point) const {
  if (!object.activeSelf()) return nullptr;
  // Unlike `interactable`, this makes the subtree transparent to the pointer, so objects behind it
  // can be hit.
  if (const CanvasGroup* group = object.Get<CanvasGroup>();
      group != nullptr && !group->blocksRaycasts)
    return nullptr;
  const glm::mat3& toCanvas = object.localToCanvas();
  // Such a matrix has no inverse, so this check must come before InverseTransformPoint.
  if (glm::determinant(toCanvas) == 0.0f) return nullptr;  // scaled to nothing
  const glm::vec2 local = object.InverseTransformPoint(point);
  // Outside the clip the children are out of reach as well, even where their own rectangles
  // contain the point.
  if (object.Get<RectClip>() != nullptr && !object.placedRect().Contains(local)) return nullptr;
  // DrawObject paints children in order and over their parent, so searching backwards, and
  // children before the object's own graphic, finds the topmost hit.
  for (std::size_t i = object.childCount(); i-- > 0;) {
    if (UiObject* hit = RaycastObject(*object.child(i), point)) return hit;
  }
  const Graphic* graphic = object.graphic();
  if (graphic != nullptr && graphic->raycastTarget && object.placedRect().Contains(local))
    return &object;
  return nullptr;
}

void UiCanvas::BuildDrawList(UiDrawList& list, FontLibrary* fonts) {
  list.Clear();
  list.screenSize = screen_;
  UiDrawBuilder builder(list, fonts);
  builder.pixelsPerUnit = scale_;
  // The same mapping as CanvasToScreen as a matrix, written column by column: scale with y turned
  // over, then the shift to the screen's centre.
  canvasToScreen_ = glm::mat3(scale_, 0.0f, 0.0f,   //
                              0.0f, -scale_, 0.0f,  //
                              screen_.x * 0.5f, screen_.y * 0.5f, 1.0f);
  DrawObject(*root_, builder, DrawState{});
}

// The pressed look of a button moves and tints its target and everything on it; groups multiply
// the alpha of their subtree; clips narrow the rectangle their descendants may draw in.
void UiCanvas::DrawObject(const UiObject& object, UiDrawBuilder& builder, DrawState state) {
  if (!object.activeSelf()) return;
  const Color savedTint = builder.tint;
  const bool savedClipping = builder.clipping;
  const glm::vec2 savedMin = builder.clipMin, savedMax = builder.clipMax;

  if (const CanvasGroup* group = object.Get<CanvasGroup>()) builder.tint.a *= group->alpha;
  if (const Button* button = object.Get<Button>(); button != nullptr) {
    state.lookTarget = button->target.Resolve(object);
    state.lookTint = button->Tint();
    state.lookOffset = button->Offset();
  }
  if (state.lookTarget == &object) {
    builder.tint *= state.lookTint;
    state.screenOffset += glm::vec2(state.lookOffset.x, -state.lookOffset.y) * scale_;
  }
  if (builder.tint.a > 0.0f) {
    glm::mat3 toScreen = canvasToScreen_ * object.localToCanvas();
    toScreen[2] += glm::vec3(state.screenOffset, 0.0f);
    builder.localToScreen = toScreen;
    if (const Graphic* graphic = object.graphic()) {
      builder.grey = graphic->grey;
      graphic->Draw(builder);
    }
    if (object.Get<RectClip>() != nullptr) NarrowClip(object.placedRect(), toScreen, builder);
    for (std::size_t i = 0; i < object.childCount(); ++i)
      DrawObject(*object.child(i), builder, state);
  }
  if (&object == builder.list().markedObject) builder.list().NoteMarkedEnd();
  builder.tint = savedTint;
  builder.clipping = savedClipping;
  builder.clipMin = savedMin;
  builder.clipMax = savedMax;
}

// Clips are upright screen rectangles, so a turned object clips to its bounding box. Nested ones
// intersect: 0 to 100 within 60 to 150 leaves 60 to 100. Where they don't meet, low ends up above
// high.
void UiCanvas::NarrowClip(const Rect& rect, const glm::mat3& toScreen, UiDrawBuilder& builder) {
  const Rect bounds = BoundsOf(rect, toScreen);
  glm::vec2 low = bounds.min, high = bounds.max();
  if (builder.clipping) {
    low = glm::max(low, builder.clipMin);
    high = glm::min(high, builder.clipMax);
  }
  builder.clipping = true;
  builder.clipMin = low;
  builder.clipMax = high;
}

}  // namespace marivex::ui
