/*
 * Gives canvas objects their interactive behaviour: switches that can exclude one another, rows
 * and columns of children, draggable content that glides, and a button that repeats while held.
 * Layout passes write child rectangles and graphic visibility, pointer events change state, and
 * per-frame updates carry on glides and holds. In the scroll view, drags, glides and
 * SetNormalizedPosition all go through MoveContent, and Measure reads the resulting placement
 * back, so both depend on placements from an earlier layout. CloneFor copies settings but no event
 * listeners, so a clone starts with none of its source's.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_math.h"

namespace marivex::ui {

namespace {

constexpr float kStopSpeed = 1.0f;        // reference units per second below which a glide ends
constexpr float kVelocityBlendRate = 10;  // per second: how fast the flick speed follows the drag

// The rectangle of `object` in the local space of `space`, from the last layout.
Rect RectIn(const UiObject& object, const UiObject& space) {
  // The matrix takes the object's local points to the canvas, then back into the local coordinates
  // of `space`.
  return BoundsOf(object.placedRect(),
                  glm::inverse(space.localToCanvas()) * object.localToCanvas());
}

}  // namespace

// --- toggle

std::unique_ptr<UiComponent> ToggleGroup::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<ToggleGroup>(owner);
  copy->allowSwitchOff = allowSwitchOff;
  return copy;
}

std::unique_ptr<UiComponent> Toggle::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<Toggle>(owner);
  copy->interactable = interactable;
  copy->useGroup = useGroup;
  copy->graphic = graphic.Copy();
  // Copied directly rather than through SetIsOn, so cloning raises no event and switches off no
  // other toggle in a group.
  copy->isOn_ = isOn_;
  return copy;
}

ToggleGroup* Toggle::Group() const {
  if (!useGroup) return nullptr;
  // The search starts at the parent, so a ToggleGroup on the toggle's own object does not count as
  // its group.
  for (UiObject* at = object().parent(); at != nullptr; at = at->parent()) {
    if (ToggleGroup* group = at->Get<ToggleGroup>()) return group;
  }
  return nullptr;
}

// Switching one on switches its group's others off, wherever they sit under the group.
void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  // The state changes before any callback runs, so a listener that sets the same value again
  // returns at the check above. With `notify`, the toggles switched off raise their events before
  // this one does.
  isOn_ = on;
  // A path that leads to the toggle's own object is skipped; otherwise switching off would
  // deactivate the toggle itself.
  if (UiObject* shown = graphic.Resolve(object()); shown != nullptr && shown != &object())
    shown->SetActive(on);
  if (on) {
    if (ToggleGroup* group = Group()) {
      // Walks the whole subtree with an explicit stack. The Group() comparison below leaves out
      // toggles that ignore groups and those that belong to a nested group.
      std::vector<UiObject*> pending{&group->object()};
      while (!pending.empty()) {
        UiObject* at = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < at->childCount(); ++i) pending.push_back(at->child(i));
        Toggle* other = at->Get<Toggle>();
        if (other != nullptr && other != this && other->Group() == group && other->isOn_)
          other->SetIsOn(false, notify);
      }
    }
  }
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!interactable) return;
  if (isOn_) {
    const ToggleGroup* group = Group();
    if (group != nullptr && !group->allowSwitchOff) return;
    SetIsOn(false);
  } else {
    SetIsOn(true);
  }
}

// Brings the graphic in line with `isOn_` where SetIsOn has not done so, as after cloning.
void Toggle::OnLayout() {
  if (UiObject* shown = graphic.Resolve(object()); shown != nullptr && shown != &object())
    shown->SetActive(isOn_);
}

// --- layout group

std::unique_ptr<UiComponent> LayoutGroup::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<LayoutGroup>(owner, direction);
  copy->spacing = spacing;
  copy->padding = padding;
  copy->childAlignment = childAlignment;
  copy->controlCrossSize = controlCrossSize;
  copy->fitContent = fitContent;
  return copy;
}

// Runs before the object is placed: its parent is, so its own rectangle can be worked out,
// resized to its content, and its children placed in it before they are laid out themselves.
void LayoutGroup::OnLayout() {
  UiObject& self = object();
  const Rect parentRect = self.parent() != nullptr ? self.parent()->placedRect() : Rect{};
  const int along = direction == Direction::Vertical ? 1 : 0;
  const int across = 1 - along;
  const float paddingStart = along == 1 ? padding.z : padding.x;      // top or left
  const float paddingEnd = along == 1 ? padding.w : padding.y;        // bottom or right
  const float paddingCrossLow = along == 1 ? padding.x : padding.w;   // left or bottom
  const float paddingCrossHigh = along == 1 ? padding.y : padding.z;  // right or top

  Rect own = PlaceInParent(self.rect(), parentRect).localRect;
  float total = 0;
  int shown = 0;
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    UiObject& child = *self.child(i);
    if (!child.activeSelf()) continue;
    // Both anchors go to the parent's top-left corner, so the anchor span is zero and sizeDelta is
    // the child's full size, which the sums below rely on.
    child.rect().anchorMin = child.rect().anchorMax = glm::vec2(0.0f, 1.0f);
    if (controlCrossSize)
      child.rect().sizeDelta[across] = own.size[across] - paddingCrossLow - paddingCrossHigh;
    total += child.rect().sizeDelta[along];
    ++shown;
  }
  if (shown > 1) total += spacing * static_cast<float>(shown - 1);
  if (fitContent) {
    // The part of the length that stretched anchors already supply, which sizeDelta must not count
    // again. With anchors 0 to 1 in a parent 400 long and 520 of content and padding, sizeDelta
    // becomes 120.
    const float span =
        (self.rect().anchorMax[along] - self.rect().anchorMin[along]) * parentRect.size[along];
    self.rect().sizeDelta[along] = total + paddingStart + paddingEnd - span;
    own = PlaceInParent(self.rect(), parentRect).localRect;
  }

  // Relies on TextAnchor numbering its values row by row, three to a row: value 5 gives column 2
  // and row 1, so right and middle.
  const int column = static_cast<int>(childAlignment) % 3;  // left, centre, right
  const int row = static_cast<int>(childAlignment) / 3;     // upper, middle, lower
  // Negative when the children overflow; centred children then spill equally past both padded
  // edges.
  const float free = own.size[along] - paddingStart - paddingEnd - total;
  const float alongFraction =
      along == 1 ? static_cast<float>(row) * 0.5f : static_cast<float>(column) * 0.5f;
  // Rows count downwards while y grows upwards, so a horizontal group flips the fraction: the
  // upper row gives 1, the lower 0.
  const float crossFraction =
      along == 1 ? static_cast<float>(column) * 0.5f : 1.0f - static_cast<float>(row) * 0.5f;
  float cursor = paddingStart + free * alongFraction;  // from the start edge inwards
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    UiObject& child = *self.child(i);
    if (!child.activeSelf()) continue;
    RectTransform& rect = child.rect();
    const glm::vec2 size = rect.sizeDelta;
    // The child's lower-left corner relative to the group's top-left corner.
    glm::vec2 corner;
    const float crossRoom = own.size[across] - paddingCrossLow - paddingCrossHigh - size[across];
    if (along == 1) {
      corner.y = -cursor - size.y;
      corner.x = paddingCrossLow + crossRoom * crossFraction;
    } else {
      corner.x = cursor;
      corner.y = -own.size.y + paddingCrossLow + crossRoom * crossFraction;
    }
    // The anchored position refers to the pivot, not the corner. A 100 by 40 child with a centred
    // pivot and its corner at (0, -50) gets (50, -30).
    rect.anchoredPosition = corner + size * rect.pivot;
    cursor += size[along] + spacing;
  }
}

// --- scroll view

std::unique_ptr<UiComponent> ScrollRect::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<ScrollRect>(owner);
  copy->horizontal = horizontal;
  copy->vertical = vertical;
  copy->inertia = inertia;
  copy->decelerationRate = decelerationRate;
  copy->content = content.Copy();
  copy->viewport = viewport.Copy();
  return copy;
}

ScrollRect::Travel ScrollRect::Measure() const {
  Travel travel;
  const UiObject* view = viewport.Resolve(object());
  const UiObject* moved = content.Resolve(object());
  if (view == nullptr || moved == nullptr || moved == view) return travel;
  const Rect viewRect = view->placedRect();
  const Rect contentRect = RectIn(*moved, *view);
  travel.range = glm::max(contentRect.size - viewRect.size, glm::vec2(0.0f));
  // Offsets grow as the content moves left or up. If a viewport 300 tall has its top at 0 and
  // content 500 tall has its top at 80, the range is 200 and the offset 80.
  travel.offset = {viewRect.min.x - contentRect.min.x, contentRect.max().y - viewRect.max().y};
  travel.valid = true;
  return travel;
}

glm::vec2 ScrollRect::normalizedPosition() const {
  const Travel travel = Measure();
  glm::vec2 position(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    // An axis with no room to move reports 0, which also avoids dividing by zero. The result is
    // not clamped, so between a move and the Clamp after it the value can lie outside 0 to 1.
    if (travel.range[axis] > 0.0f) position[axis] = travel.offset[axis] / travel.range[axis];
  }
  return position;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  const Travel travel = Measure();
  if (!travel.valid) return;
  const glm::vec2 wanted = glm::clamp(position, glm::vec2(0.0f), glm::vec2(1.0f)) * travel.range;
  const glm::vec2 change = (wanted - travel.offset) * Axes();
  // x is negated because a larger x offset means content further left, while a larger y offset
  // means content further up. With a y range of 200 and an offset of 20, asking for 0.5 moves the
  // content up by 80.
  MoveContent({-change.x, change.y});
  StopMovement();
}

// Moves take effect in the content's anchored position at once; its placement catches up at the
// next layout, so the scroll view measures from a fresh layout each time.
void ScrollRect::MoveContent(glm::vec2 delta) {
  UiObject* moved = content.Resolve(object());
  // A zero move raises no event, so a view at rest stays silent although Update runs each frame.
  if (moved == nullptr || delta == glm::vec2(0.0f)) return;
  moved->rect().anchoredPosition += delta;
  // Re-place the content now, so a second move in the same frame measures from here.
  if (UiObject* parent = moved->parent()) {
    const Placement placement = PlaceInParent(moved->rect(), parent->placedRect());
    moved->SetPlacement(
        placement.localRect,
        parent->localToCanvas() * LocalMatrix(moved->rect(), placement.pivotInParent));
  }
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
  const Travel travel = Measure();
  if (!travel.valid) return;
  const glm::vec2 clamped = glm::clamp(travel.offset, glm::vec2(0.0f), travel.range);
  const glm::vec2 change = (clamped - travel.offset) * Axes();
  // Hitting an end stops the glide on that axis only; the other keeps its speed.
  if (change.x != 0.0f && velocity_.x != 0.0f) velocity_.x = 0;
  if (change.y != 0.0f && velocity_.y != 0.0f) velocity_.y = 0;
  if (change != glm::vec2(0.0f)) MoveContent({-change.x, change.y});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  velocity_ = glm::vec2(0.0f);
  dragMoved_ = glm::vec2(0.0f);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  if (!dragging_) return;
  const UiObject* view = viewport.Resolve(object());
  // The first matrix column's length is the viewport's x scale on the canvas, used for both axes.
  // At scale 2 a drag of 10 becomes 5 units; the lower bound prevents division by zero.
  const float unitsPerCanvas =
      view != nullptr ? 1.0f / glm::max(glm::length(glm::vec2(view->localToCanvas()[0])), 1e-6f)
                      : 1.0f;
  const glm::vec2 delta = data.delta * unitsPerCanvas * Axes();
  MoveContent(delta);
  Clamp();
  // Adds up all drag events of a frame, including movement that Clamp has just taken back.
  dragMoved_ += delta;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  // `velocity_` is kept, as the glide in Update starts from it.
  dragging_ = false;
}

void ScrollRect::Update(const UiFrame& frame) {
  const float dt = frame.deltaTime;
  if (dragging_) {
    if (dt > 0.0f) {
      // A frame of 0.02 s moves the speed a fifth of the way to the latest drag speed, and one of
      // 0.1 s or more takes it over fully. Holding still feeds in zeros, so a pause before letting
      // go weakens the flick.
      const float blend = std::min(1.0f, dt * kVelocityBlendRate);
      velocity_ = glm::mix(velocity_, dragMoved_ / dt, blend);
    }
    dragMoved_ = glm::vec2(0.0f);
  } else if (inertia && velocity_ != glm::vec2(0.0f) && dt > 0.0f) {
    // Raising to the power of dt makes the slowdown independent of frame rate: two half-second
    // steps multiply to the same 0.135 as one full second.
    velocity_ *= std::pow(decelerationRate, dt);
    if (glm::length(velocity_) < kStopSpeed) velocity_ = glm::vec2(0.0f);
    MoveContent(velocity_ * dt * Axes());
  } else if (!inertia) {
    velocity_ = glm::vec2(0.0f);
  }
  // Runs even at rest, so content that has shrunk or been moved from elsewhere is pulled back
  // within its range.
  Clamp();
}

// --- repeat button

std::unique_ptr<UiComponent> RepeatButton::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<RepeatButton>(owner);
  copy->image = image.Copy();
  copy->imagePressEffect = imagePressEffect;
  copy->imagePressEffectDuration = imagePressEffectDuration;
  copy->normalAlpha = normalAlpha;
  copy->maxAlpha = maxAlpha;
  copy->invokeOnce = invokeOnce;
  copy->interval = interval;
  return copy;
}

Graphic* RepeatButton::Target() const {
  UiObject* target = image.Resolve(object());
  return target != nullptr ? target->graphic() : nullptr;
}

void RepeatButton::OnPointerDown(const PointerEventData& data) {
  isPointerDown_ = true;
  recordTime_ = data.time;
  // The press counts as the first invocation, so with `invokeOnce` Update adds no more during this
  // hold.
  hadInvoke_ = true;
  onPress.Invoke();
}

void RepeatButton::OnPointerUp(const PointerEventData&) {
  Release();
}

void RepeatButton::OnPointerExit(const PointerEventData&) {
  // Leaving ends the hold. Coming back does not resume it, since only OnPointerDown sets
  // `isPointerDown_`.
  Release();
}

void RepeatButton::Release() {
  isPointerDown_ = false;
  hadInvoke_ = false;
  onRelease.Invoke();
}

// `recordTime_` stays at the press, so past the first interval onPress fires in every frame.
void RepeatButton::Update(const UiFrame& frame) {
  now_ = frame.time;
  Graphic* target = Target();
  // The colour is taken once, on the first update, and only its RGB is used later; with the effect
  // on, RGB changes made elsewhere are overwritten each frame.
  if (!started_) {
    started_ = true;
    if (target != nullptr) color_ = target->color;
  }
  if (imagePressEffect && target != nullptr) {
    float alpha = normalAlpha;
    if (isPointerDown_) {
      const float progress =
          imagePressEffectDuration > 0.0f ? (now_ - recordTime_) / imagePressEffectDuration : 1.0f;
      // With the defaults, 1.5 s into a 3 s effect gives alpha 0.55. Once released, alpha drops
      // straight back to normalAlpha.
      alpha = glm::mix(normalAlpha, maxAlpha, std::clamp(progress, 0.0f, 1.0f));
    }
    target->color = Color(glm::vec3(color_), alpha);
  }
  // Must stay below the colour step, or the glow would freeze during an `invokeOnce` hold.
  if (invokeOnce && hadInvoke_) return;
  if (isPointerDown_ && now_ - recordTime_ > interval) {
    onPress.Invoke();
    hadInvoke_ = true;
  }
}

}  // namespace marivex::ui
