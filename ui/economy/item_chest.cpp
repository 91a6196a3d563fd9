#include "ui/economy/item_chest.h"

#include <any>
#include <string>

#include "ads/remote_param_defaults.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/run_host.h"
#include "ui/economy/economy_ads.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_chest_reward.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void ItemChest::Init(ui::UiObject& object) {
  countdown = &UIUtils::Widget<ui::Text>(object, "Countdown");
  rewardText = &UIUtils::Widget<ui::Text>(object, "RewardText");
  notify = &UIUtils::Object(object, "Notify");
  countText = &UIUtils::Widget<ui::Text>(*notify, "Count");
  btn = object.Get<ui::Button>();
  // Fails at set-up with the object's name instead of dereferencing null on the next line.
  if (!btn) throw UiBindError(object.name() + " has no button");
  btn->onClick.Add([this] { OnClick(); });
}

void ItemChest::InitValue(const std::any& /*data*/) {
  UpdateUI();
}

// The countdown goes first because it may start a new cycle, which the reward text and the badge
// then show in the same pass.
void ItemChest::UpdateUI() {
  UpdateCountdown();
  UpdateRewardText();
  UpdateNotify();
}

int32_t ItemChest::AdsPerCycle() const {
  return services_.Param("ChestCount", BuiltInRemoteParam("ChestCount"));
}

int32_t ItemChest::CoinsPerAd() const {
  return services_.Param("ChestRewardNumber", BuiltInRemoteParam("ChestRewardNumber"));
}

int32_t ItemChest::Remaining() const {
  return AdsPerCycle() - services_.host->progress().showChestAdTimes;
}

void ItemChest::OnClick() {
  if (Remaining() <= 0) {
    const std::any data = PopupChestReward::Data{0, 0};
    UIManager::Instance()->ShowPopup(EconomyConst::POPUP_CHESTREWARD, &data);
    return;
  }
  ads_.ShowChestAd([this] { OnAdFinish(); });
}

void ItemChest::OnAdFinish() {
  const int32_t num = CoinsPerAd();
  services_.host->progress().AddMoney(num);
  const std::any data = PopupChestReward::Data{0, num};
  UIManager::Instance()->ShowPopup(EconomyConst::POPUP_CHESTREWARD, &data);
  UpdateUI();
}

void ItemChest::UpdateCountdown() {
  GameInfoController& progress = services_.host->progress();
  if (Remaining() <= 0) {
    const TimeSpan span = progress.ChestTimeLeft();
    countdown->SetText(GameInfoController::GetRemainingTime(span));
    if (span.count() <= 0) progress.ResetChestAdTimes();
  }
  // Asks Remaining() again because the reset above may have changed it.
  countdown->object().SetActive(Remaining() <= 0);
}

void ItemChest::UpdateRewardText() {
  StrData::FormatInto(text_, STR::CHEST_REWARD_NUMBER, CoinsPerAd());
  rewardText->SetText(text_);
  rewardText->object().SetActive(Remaining() > 0);
}

void ItemChest::UpdateNotify() {
  countText->SetText(std::to_string(Remaining()));
  notify->SetActive(Remaining() > 0);
}

}  // namespace marivex
