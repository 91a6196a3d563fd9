#pragma once

#include <functional>
#include <string>

#include "ui/iscreen.h"

namespace marivex {

class KeyValueStore;
namespace ui {
class Button;
class Text;
}  // namespace ui

// Asks once for a rating in the store. Showing it marks "IsReview", so it never comes again,
// whichever button closes it; accepting pays the reward through `support`.
class PopupSupport : public PopupSpace {
 public:
  static constexpr const char* kIsReview = "IsReview";

  PopupSupport(KeyValueStore& store, std::function<void()> support)
      : store_(store), support_(std::move(support)) {}

  void Init(ui::UiObject& root) override;
  void Show() override;

  // The time since 1970-01-01 00:00:00 UTC as "days.hh:mm:ss.fffffff".
  static std::string ElapsedSinceEpoch();

  ui::Button* panel = nullptr;
  ui::Button* bottomBtn = nullptr;

 private:
  void InitTexts();

  KeyValueStore& store_;
  std::function<void()> support_;
  ui::Text* bottomTip = nullptr;
  ui::Text* bottomBtnText = nullptr;
};

}  // namespace marivex
