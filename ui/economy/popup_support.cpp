#include "ui/economy/popup_support.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/storage/key_value_store.h"
#include "platform/ui/widgets.h"
#include "progress/str_data.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void PopupSupport::Init(ui::UiObject& object) {
  panel = &UIUtils::Widget<ui::Button>(object, "Panel");
  bottomTip = &UIUtils::Widget<ui::Text>(object, "Content/Bottom/Tip");
  bottomBtn = &UIUtils::Widget<ui::Button>(object, "Content/Bottom/Button");
  bottomBtnText = &UIUtils::Widget<ui::Text>(object, "Content/Bottom/Button/Text");
  bottomBtn->onClick.Add([this] {
    UIManager::Instance()->HidePopup();
    support_();
  });
  panel->onClick.Add([] { UIManager::Instance()->HidePopup(); });
}

void PopupSupport::Show() {
  InitTexts();
  store_.SetString(kIsReview, ElapsedSinceEpoch());
}

void PopupSupport::InitTexts() {
  bottomTip->SetText(StrData::GetStr(STR::SUPPORT_TIP));
  bottomBtnText->SetText(StrData::GetStr(STR::SUPPORT_REWARD_TIP));
}

std::string PopupSupport::ElapsedSinceEpoch() {
  using namespace std::chrono;
  const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch());
  const long long us = since.count();
  // Whole seconds feed the day and clock fields, and the remaining microseconds times ten fill
  // seven digits. For example, 90061500000 microseconds give 90061 seconds and the text
  // "1.01:01:01.5000000".
  const long long seconds = us / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%lld.%02lld:%02lld:%02lld.%07lld", seconds / 86400,
                seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, us % 1000000 * 10);
  return text;
}

}  // namespace marivex
