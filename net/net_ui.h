#pragma once

// The two pieces of interface the transport drives: the loading indicator and the warning toast.
// They hold the state and raise events; the UI toolkit draws them from those events.

#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace marivex::net {

class LoadingManager {
 public:
  static LoadingManager* Instance() { return instance_; }
  LoadingManager() { instance_ = this; }
  ~LoadingManager() {
    if (instance_ == this) instance_ = nullptr;
  }
  LoadingManager(const LoadingManager&) = delete;
  LoadingManager& operator=(const LoadingManager&) = delete;

  // Makes the indicator's root (once); the indicator starts hidden.
  void InitData();
  void ShowLoading();
  // Hides the indicator when it is shown. One flag, not a count: the first call to end hides
  // the indicator any other call showed.
  void HideLoading();

  bool initialised() const { return initialised_; }
  bool NoHide() const { return noHide_; }

  // Raised with true when the small indicator shows and false when it hides.
  Event<bool> onLoadingShown;

 private:
  static inline LoadingManager* instance_ = nullptr;
  bool initialised_ = false;
  bool noHide_ = false;
};

struct Warning {
  int type = 0;  // WARNING_TYPE_0 .. WARNING_TYPE_2
  std::string text;
  int lines = 1;
  float backgroundWidth = 0;   // reference units: 30 per character of the longest line + 60
  float backgroundHeight = 0;  // reference units: 30 per line + 60
};

class WarningManager {
 public:
  static constexpr int WARNING_TYPE_0 = 0;
  static constexpr int WARNING_TYPE_1 = 1;
  static constexpr int WARNING_TYPE_2 = 2;

  static WarningManager* Instance() { return instance_; }
  WarningManager() { instance_ = this; }
  ~WarningManager() {
    if (instance_ == this) instance_ = nullptr;
  }
  WarningManager(const WarningManager&) = delete;
  WarningManager& operator=(const WarningManager&) = delete;

  void InitData();
  // Every call makes its own toast (they may overlap); logs "_tmp : " and the line count.
  void ShowWarning(int type, std::string_view text);

  bool initialised() const { return initialised_; }

  // Raised once per toast to show.
  Event<const Warning&> onWarning;

  // The toast's measures: characters are counted as code points.
  static Warning Measure(int type, std::string_view text);

 private:
  static inline WarningManager* instance_ = nullptr;
  bool initialised_ = false;
};

}  // namespace marivex::net
