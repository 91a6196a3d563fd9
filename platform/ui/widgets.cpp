/*
 * Resolves child paths to objects with a cache, and keeps the press state from which a button's
 * look follows. Pointer events only change two flags or invoke the click; the tint is worked out
 * from those flags on demand.
 */
#include "platform/ui/widgets.h"

namespace marivex::ui {

UiObject* PathRef::Resolve(const UiObject& from) const {
  if (path_.empty()) return const_cast<UiObject*>(&from);
  // Expiry is tested before the cached pointer is followed, since the object may be gone. One that
  // was moved out from under `from` is looked up again, and so is a path that found nothing last
  // time.
  if (cached_ != nullptr && !cachedLife_.expired() && cached_->IsDescendantOf(from)) return cached_;
  cached_ = from.Find(path_);
  cachedLife_ = cached_ != nullptr ? cached_->lifetime() : std::weak_ptr<const UiObject*>();
  return cached_;
}

std::unique_ptr<UiComponent> Button::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<Button>(owner);
  copy->interactable = interactable;
  copy->pressedTint = pressedTint;
  copy->disabledTint = disabledTint;
  copy->pressedOffset = pressedOffset;
  // Only the path is copied, so the clone finds its own child and not the original's. Listeners of
  // onClick are not copied.
  copy->target = target.Copy();
  return copy;
}

void Button::Click() {
  if (interactable) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (interactable) SetPressed(true, true);
}

void Button::OnPointerUp(const PointerEventData&) {
  // Releasing keeps the hover flag, as the pointer may still be over the button.
  SetPressed(false, over_);
}

void Button::OnPointerClick(const PointerEventData&) {
  Click();
}

void Button::OnPointerEnter(const PointerEventData&) {
  over_ = true;
}

void Button::OnPointerExit(const PointerEventData&) {
  over_ = false;
}

void Button::OnActiveChanged(bool activeInHierarchy) {
  // Hiding clears both flags, so a button hidden while held does not come back pressed.
  if (!activeInHierarchy) SetPressed(false, false);
}

void Button::SetPressed(bool pressed, bool over) {
  pressed_ = pressed;
  over_ = over;
}

Color Button::Tint() const {
  if (!interactable) return disabledTint;
  // Sliding off a held button shows the normal look, and sliding back shows the pressed one again.
  return pressed_ && over_ ? pressedTint : Color(1.0f);
}

std::unique_ptr<UiComponent> CanvasGroup::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<CanvasGroup>(owner);
  copy->alpha = alpha;
  copy->interactable = interactable;
  copy->blocksRaycasts = blocksRaycasts;
  return copy;
}

std::unique_ptr<UiComponent> RectClip::CloneFor(UiObject& owner) const {
  return std::make_unique<RectClip>(owner);
}

}  // namespace marivex::ui
