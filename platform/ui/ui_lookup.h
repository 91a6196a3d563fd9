#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/ui/ui_object.h"

namespace marivex::ui {

// Child-path lookups for code that binds the objects of an authored tree, and the checked forms
// that refuse a tree lacking what the code binds.
//
//   std::string error;
//   Button* start = RequireChild<Button>(root, "Panel_Center/Button_Start", error);
//   if (start == nullptr) { log the error; exit 2; }
//
// The error names the authored file and the object path from the file's top object:
//   "content/ui/Panel_Game.json: Panel_Game/Panel_Center/Button_Start: no such object"
//   "content/ui/Panel_Game.json: Panel_Game/Panel_Center/Button_Start: is not a Button"

// The descendant at `path` (slash-separated names), or null.
inline UiObject* FindChild(const UiObject& root, std::string_view path) {
  return root.Find(path);
}

// The component T on the descendant at `path`; null when the object or the component is missing.
template <class T>
T* FindWidget(const UiObject& root, std::string_view path) {
  UiObject* object = root.Find(path);
  return object != nullptr ? object->Get<T>() : nullptr;
}

// The name a widget type is called by in errors: its kWidgetName when it has one.
template <class T>
std::string WidgetTypeName() {
  if constexpr (requires { T::kWidgetName; }) {
    return T::kWidgetName;
  } else {
    return typeid(T).name();
  }
}

// "<file>: <path from the file's top object>: <fault>" for an object under `root`.
std::string DescribeFault(const UiObject& root, std::string_view path, std::string_view fault);

// The descendant at `path`, or null with `error` naming the file and path.
UiObject* RequireObject(const UiObject& root, std::string_view path, std::string& error);

// The component T of the descendant at `path`, or null with `error` naming the file, the path
// and whether the object or the widget is missing.
template <class T>
T* RequireChild(const UiObject& root, std::string_view path, std::string& error) {
  UiObject* object = RequireObject(root, path, error);
  if (object == nullptr) return nullptr;
  T* widget = object->Get<T>();
  if (widget == nullptr) error = DescribeFault(root, path, "is not a " + WidgetTypeName<T>());
  return widget;
}

// Binds many paths and keeps the first fault, so a screen's Init reads straight and is checked
// once at its end:
//   UiBinder bind(root);
//   scoreText = bind.Require<Text>("Panel_Top/Text_Score");
//   startButton = bind.Require<Button>("Button_Start");
//   if (!bind.ok()) return bind.error();
class UiBinder {
 public:
  explicit UiBinder(const UiObject& root) : root_(&root) {}

  UiObject* Object(std::string_view path) { return Keep(RequireObject(*root_, path, fault_)); }
  template <class T>
  T* Require(std::string_view path) {
    return Keep(RequireChild<T>(*root_, path, fault_));
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  template <class P>
  P* Keep(P* found) {
    if (found == nullptr && error_.empty()) error_ = fault_;
    return found;
  }

  const UiObject* root_;
  std::string fault_;
  std::string error_;
};

}  // namespace marivex::ui
