#include "ui/economy/popup_turntable_reward.h"

#include <any>

#include "ads/remote_param_defaults.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "progress/timer_manager.h"
#include "run/run_host.h"
#include "ui/economy/economy_ads.h"
#include "ui/economy/economy_const.h"
#include "ui/sprite_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void PopupTurntableReward::Init(ui::UiObject& object) {
  ui::UiObject& content = UIUtils::Object(object, "Content");
  topTip1 = &UIUtils::Widget<ui::Text>(content, "Top/Tip1");
  topTip2 = &UIUtils::Widget<ui::Text>(content, "Top/Tip2");
  ui::UiObject& again = UIUtils::Object(content, "Bottom/SpinAgain");
  spinCountdown = &UIUtils::Widget<ui::Text>(again, "Countdown");
  againBtn = &UIUtils::Widget<ui::Button>(again, "Button");
  // The same object is looked up as a button and as an image: one takes the clicks, the other is
  // greyed out.
  againImage = &UIUtils::Widget<ui::Image>(again, "Button");
  againText = &UIUtils::Widget<ui::Text>(again, "Button/Text");
  panel = &UIUtils::Widget<ui::Button>(object, "Panel");
  // The callback holds a plain `this`, so the popup must stay alive for as long as the timer can
  // call it. Without a timer manager the countdown moves on only when Show or another caller runs
  // UpdateUI.
  if (TimerManager* timers = TimerManager::Instance()) timers->AddOnUpdate([this] { UpdateUI(); });
  // The next spin is passed on as a callback, so the wheel reopens when the ad code calls it and
  // not on the click itself.
  againBtn->onClick.Add([this] { ads_.ShowTurntableAd([this] { OnCLickAgain(); }); });
  panel->onClick.Add([] { UIManager::Instance()->HidePopup(); });
  UpdateData();
}

void PopupTurntableReward::InitValue(const std::any& data) {
  // The pointer form of any_cast yields null for an empty or differently typed value instead of
  // throwing, and the previous `rewardMoney` then stays.
  if (const auto* value = std::any_cast<Data>(&data)) rewardMoney = value->rewardMoney;
  UpdateData();
}

void PopupTurntableReward::Show() {
  UpdateUI();
}

void PopupTurntableReward::UpdateData() {
  count = services_.Param("TurntableCount", BuiltInRemoteParam("TurntableCount"));
  freeCount = services_.Param("TurntableFreeCount", BuiltInRemoteParam("TurntableFreeCount"));
}

void PopupTurntableReward::UpdateUI() {
  InitTexts();
  // This has to come before the spin check below, since it may reset the turn counter that the
  // check reads.
  RefreshSpinTime();
  const bool spinsLeft = services_.host->progress().turnTurntableTimes < count;
  againBtn->interactable = spinsLeft;
  if (spinsLeft) {
    SpriteManager::ImageToNormal(*againImage);
  } else {
    SpriteManager::ImageToGray(*againImage);
  }
}

void PopupTurntableReward::InitTexts() {
  StrData::FormatInto(text_, STR::CHESTREWARD_TOP_TIP1, rewardMoney);
  topTip1->SetText(text_);
  topTip2->SetText(StrData::GetStr(STR::CHESTREWARD_TOP_TIP2));
  againText->SetText(StrData::GetStr(STR::SPIN_AGAIN));
}

void PopupTurntableReward::RefreshSpinTime() {
  GameInfoController& progress = services_.host->progress();
  if (progress.turnTurntableTimes >= freeCount) {
    const TimeSpan span = progress.TurntableTimeLeft();
    StrData::FormatInto(text_, STR::NEXT_SPIN, GameInfoController::GetRemainingTime(span));
    spinCountdown->SetText(text_);
    if (span.count() <= 0) progress.ResetTurntableAdTimes();
  }
  spinCountdown->object().SetActive(progress.turnTurntableTimes >= freeCount);
}

void PopupTurntableReward::OnCLickAgain() {
  UIManager& manager = *UIManager::Instance();
  manager.HidePopup();
  manager.ShowPopup(EconomyConst::POPUP_TURNTABLE);
}

}  // namespace marivex
