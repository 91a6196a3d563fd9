#pragma once

// The transport's two pieces of interface, drawn over every screen and popup: the loading
// indicator and the warning toasts. Neither takes a tap: the player can go on through them.

#include <string>
#include <vector>

#include "platform/core/event.h"

namespace marivex {

namespace net {
class LoadingManager;
class WarningManager;
struct Warning;
}  // namespace net
namespace ui {
class CanvasGroup;
class FontLibrary;
class Text;
class UiObject;
}  // namespace ui

class UIManager;

// A spinner chip near the top of the screen, clear of popups, while a call that asked for the
// indicator waits. It shows only once the wait has lasted kShowAfterSeconds, so a quick answer
// never flashes it.
class LoadingIndicatorView {
 public:
  static constexpr const char* kTemplate = "NetEngine/Obj_Loading";
  static constexpr float kShowAfterSeconds = 0.4f;
  static constexpr float kTurnDegreesPerSecond = 360.0f;

  // Places the indicator's tree under `layer` (the canvas), hidden.
  LoadingIndicatorView(UIManager& manager, ui::UiObject& layer, net::LoadingManager& loading);
  ~LoadingIndicatorView();
  LoadingIndicatorView(const LoadingIndicatorView&) = delete;
  LoadingIndicatorView& operator=(const LoadingIndicatorView&) = delete;

  // `seconds` of unscaled time.
  void Update(float seconds);
  bool spinnerShown() const;

  ui::UiObject* obj_loading = nullptr;
  ui::UiObject* panel_loading = nullptr;
  ui::UiObject* pop_loading = nullptr;

 private:
  void OnLoadingShown(bool shown);

  net::LoadingManager& loading_;
  Event<bool>::Id handler_ = 0;
  ui::UiObject* spinner_ = nullptr;
  bool waiting_ = false;
  float waited_ = 0;
};

// One toast per warning, near the bottom of the screen: it fades and grows in, stays, and fades
// out, then goes. Toasts that are up together stack: the newest at the bottom, the older ones
// sliding up above it. A toast is as wide as the warning's measure but at most kMaxWidth, its
// lines wrapped to fit.
class WarningToastsView {
 public:
  static constexpr const char* kRootTemplate = "NetEngine/Obj_Warning";
  static constexpr const char* kToastTemplate = "NetEngine/Panel_Pop_Warning";
  static constexpr float kInSeconds = 0.25f;
  static constexpr float kStaySeconds = 2.4f;
  static constexpr float kOutSeconds = 0.35f;
  static constexpr float kLifeSeconds = kInSeconds + kStaySeconds + kOutSeconds;
  static constexpr float kMaxWidth = 690.0f;  // reference units: the 750-wide screen less margins
  static constexpr float kPadding = 60.0f;    // the text's margin inside the background, in all
  static constexpr float kMinHeight = 88.0f;  // the background picture's own height
  static constexpr float kSpacing = 14.0f;
  static constexpr float kCatchUpPerSecond = 14.0f;  // how fast a toast slides to its place

  struct Toast {
    ui::UiObject* object = nullptr;
    ui::CanvasGroup* group = nullptr;
    ui::Text* text = nullptr;
    float age = 0;
    float y = 0;  // its bottom's height over the stack's base
  };

  WarningToastsView(UIManager& manager, ui::UiObject& layer, ui::FontLibrary& fonts,
                    net::WarningManager& warning);
  ~WarningToastsView();
  WarningToastsView(const WarningToastsView&) = delete;
  WarningToastsView& operator=(const WarningToastsView&) = delete;

  // `seconds` of unscaled time.
  void Update(float seconds);
  const std::vector<Toast>& toasts() const { return toasts_; }
  // The alpha and the scale of a toast of this age.
  static float AlphaAt(float age);
  static float ScaleAt(float age);

  ui::UiObject* warning = nullptr;  // the toasts' root

 private:
  void ShowWarning(const net::Warning& warning);
  void Place(float seconds);

  UIManager& manager_;
  ui::FontLibrary& fonts_;
  net::WarningManager& warning_;
  Event<const net::Warning&>::Id handler_ = 0;
  std::vector<Toast> toasts_;
  float base_ = 0;  // the newest toast's bottom, from the template
};

}  // namespace marivex
