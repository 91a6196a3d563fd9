#pragma once

#include <any>

namespace marivex {

namespace ui {
class UiObject;
}

// A widget of the game's UI: a screen, a popup, a list row or a part of a screen. It drives one
// UI object (its root), which the authored trees supply; the screen manager and the screens
// attach widgets to objects and call these operations in the order of the screen lifecycle:
// Init once, then InitValue (with data) and Show on every showing, Hide when another screen
// takes over, ShowPopupBefore / HidePopupAfter around a popup over it.
class IScreen {
 public:
  IScreen() = default;
  virtual ~IScreen() = default;
  IScreen(const IScreen&) = delete;
  IScreen& operator=(const IScreen&) = delete;

  void SetRoot(ui::UiObject* object) { root = object; }
  ui::UiObject* GetRoot() const { return root; }

  virtual void Init(ui::UiObject& /*root*/) {}
  virtual void InitValue(const std::any& /*data*/) {}
  virtual void Show() {}
  virtual void Hide() {}
  virtual void ShowPopupBefore() {}
  virtual void HidePopupAfter() {}
  // Every frame while the screen is current (a popup: while it is open). Seconds of game time.
  virtual void Update(float /*deltaTime*/) {}
  void Remove() {}

 protected:
  ui::UiObject* root = nullptr;
};

// The base of every popup.
class PopupSpace : public IScreen {};

}  // namespace marivex
