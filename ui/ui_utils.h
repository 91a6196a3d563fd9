#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_object.h"
#include "ui/iscreen.h"

namespace marivex {

// A UI tree that lacks an object the code binds, or whose object lacks the widget the code
// expects. Raised while a screen binds its tree, so the game refuses a broken file at start;
// the message names the file and the object path.
class UiBindError : public std::runtime_error {
 public:
  explicit UiBindError(const std::string& message) : std::runtime_error(message) {}
};

// Keeps a widget the game attached to an object alive as long as the object.
template <class T>
struct OwnedWidget {
  OwnedWidget(ui::UiObject& /*owner*/, std::unique_ptr<T> owned) : widget(std::move(owned)) {}
  std::unique_ptr<T> widget;
};

// Child lookups by slash-separated path, the ones that may fail and the ones that must not.
struct UIUtils {
  // The descendant at `path`, or null.
  static ui::UiObject* Find(const ui::UiObject& object, std::string_view path) {
    return object.Find(path);
  }
  // The component T on the descendant at `path`, or null (also when the descendant is missing).
  template <class T>
  static T* getComponent(const ui::UiObject& object, std::string_view path) {
    ui::UiObject* found = object.Find(path);
    return found ? found->Get<T>() : nullptr;
  }

  // The descendant at `path`; a missing one is a broken tree.
  static ui::UiObject& Object(const ui::UiObject& object, std::string_view path) {
    std::string error;
    ui::UiObject* found = ui::RequireObject(object, path, error);
    if (!found) throw UiBindError(error);
    return *found;
  }
  // The widget T on the descendant at `path`; a missing object or widget is a broken tree.
  template <class T>
  static T& Widget(const ui::UiObject& object, std::string_view path) {
    std::string error;
    T* widget = ui::RequireChild<T>(object, path, error);
    if (!widget) throw UiBindError(error);
    return *widget;
  }

  // Attaches a new widget T (made from `args`) to the descendant at `path`, which then owns it;
  // Init, then InitValue when `data` is given.
  template <class T, class... Args>
  static T& addComponent(ui::UiObject& object, std::string_view path, const std::any* data,
                         Args&&... args) {
    return Attach<T>(Object(object, path), data, std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  static T& Attach(ui::UiObject& target, const std::any* data, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& widget = *owned;
    target.Add<OwnedWidget<T>>(std::move(owned));
    target.Attach<T>(&widget);
    widget.SetRoot(&target);
    widget.Init(target);
    if (data) widget.InitValue(*data);
    return widget;
  }
};

}  // namespace marivex
