/*
 * Turns loading and warning calls into events for the interface to draw, and measures each toast's
 * background from its text.
 */
#include "net/net_ui.h"

#include <algorithm>

#include "platform/core/log.h"

namespace marivex::net {

void LoadingManager::InitData() {
  if (initialised_) return;
  initialised_ = true;
  noHide_ = false;
}

void LoadingManager::ShowLoading() {
  noHide_ = true;
  onLoadingShown.Invoke(true);
}

void LoadingManager::HideLoading() {
  // A hide without a preceding show raises no event.
  if (!noHide_) return;
  noHide_ = false;
  onLoadingShown.Invoke(false);
}

void WarningManager::InitData() {
  initialised_ = true;
}

Warning WarningManager::Measure(int type, std::string_view text) {
  Warning warning{type, std::string(text), 1, 0, 0};
  int longest = 0;
  int current = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++warning.lines;
      current = 0;
      continue;
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are not counted.
    if ((c & 0xC0) != 0x80) longest = std::max(longest, ++current);
  }
  // For "abc\nde" longest is 3 and lines is 2, giving width 150 and height 120.
  warning.backgroundWidth = 30.0f * static_cast<float>(longest) + 60.0f;
  warning.backgroundHeight = 30.0f * static_cast<float>(warning.lines) + 60.0f;
  return warning;
}

void WarningManager::ShowWarning(int type, std::string_view text) {
  const Warning warning = Measure(type, text);
  log::Info("_tmp : " + std::to_string(warning.lines));
  onWarning.Invoke(warning);
}

}  // namespace marivex::net
