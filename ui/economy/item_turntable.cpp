#include "ui/economy/item_turntable.h"

#include <any>
#include <string>

#include "ads/remote_param_defaults.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "run/run_host.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void ItemTurntable::Init(ui::UiObject& object) {
  countdown = &UIUtils::Widget<ui::Text>(object, "Countdown");
  cdBg = &UIUtils::Object(object, "CdBg");
  notify = &UIUtils::Object(object, "Notify");
  countText = &UIUtils::Widget<ui::Text>(*notify, "Count");
  btn = object.Get<ui::Button>();
  if (!btn) throw UiBindError(object.name() + " has no button");
  btn->onClick.Add([this] { OnClick(); });
}

void ItemTurntable::InitValue(const std::any& /*data*/) {
  UpdateUI();
}

int32_t ItemTurntable::SpinsPerCycle() const {
  return services_.Param("TurntableCount", BuiltInRemoteParam("TurntableCount"));
}

int32_t ItemTurntable::FreeSpins() const {
  return services_.Param("TurntableFreeCount", BuiltInRemoteParam("TurntableFreeCount"));
}

void ItemTurntable::UpdateUI() {
  UpdateCountdown();
  UpdateNotify();
}

void ItemTurntable::OnClick() {
  UIManager& manager = *UIManager::Instance();
  // The tap goes by canTrunTurntableTimes, a separate counter from the one behind the badge.
  if (services_.host->progress().canTrunTurntableTimes > 0) {
    manager.ShowPopup(EconomyConst::POPUP_TURNTABLE);
    return;
  }
  const std::any data = PopupTurntableReward::Data{0};
  manager.ShowPopup(EconomyConst::POPUP_TURNTABLEREWARD, &data);
}

void ItemTurntable::UpdateCountdown() {
  GameInfoController& progress = services_.host->progress();
  const int32_t freeCount = FreeSpins();
  if (progress.turnTurntableTimes >= freeCount) {
    const TimeSpan span = progress.TurntableTimeLeft();
    countdown->SetText(GameInfoController::GetRemainingTime(span));
    if (span.count() <= 0) progress.ResetTurntableAdTimes();
  }
  const bool waiting = progress.turnTurntableTimes >= freeCount;
  countdown->object().SetActive(waiting);
  cdBg->SetActive(waiting);
}

void ItemTurntable::UpdateNotify() {
  const int32_t left = SpinsPerCycle() - services_.host->progress().turnTurntableTimes;
  countText->SetText(std::to_string(left));
  notify->SetActive(left > 0);
}

}  // namespace marivex
