#include "ui/economy/popup_chest_reward.h"

#include <any>
#include <string>

#include "ads/remote_param_defaults.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "progress/timer_manager.h"
#include "run/run_host.h"
#include "ui/economy/economy_ads.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void PopupChestReward::Init(ui::UiObject& object) {
  ui::UiObject& content = UIUtils::Object(object, "Content");
  topTip1 = &UIUtils::Widget<ui::Text>(content, "Top/Tip1");
  topTip2 = &UIUtils::Widget<ui::Text>(content, "Top/Tip2");
  watchAgain = &UIUtils::Object(content, "Bottom/WatchAgain");
  reduceTime = &UIUtils::Object(content, "Bottom/ReduceTime");
  panel = &UIUtils::Widget<ui::Button>(object, "Panel");
  againBtn = &UIUtils::Widget<ui::Button>(*watchAgain, "Button");
  againTip1 = &UIUtils::Widget<ui::Text>(*watchAgain, "Button/Tip1");
  againTip2 = &UIUtils::Widget<ui::Text>(*watchAgain, "Button/Tip2");
  againCount = &UIUtils::Widget<ui::Text>(*watchAgain, "Button/Notify/Count");
  reduceCountdown = &UIUtils::Widget<ui::Text>(*reduceTime, "Countdown");
  reduceBtn = &UIUtils::Widget<ui::Button>(*reduceTime, "Button");
  reduceText = &UIUtils::Widget<ui::Text>(*reduceTime, "Button/Text");
  // Without a timer manager the countdown is refreshed only by UpdateUI and after a reducing
  // advertisement.
  if (TimerManager* timers = TimerManager::Instance()) {
    timers->AddOnUpdate([this] { RefreshReduceTime(); });
  }
  againBtn->onClick.Add([this] { ads_.ShowChestAd([this] { OnCLickAgain(); }); });
  reduceBtn->onClick.Add([this] { ads_.ShowChestReduceAd([this] { RefreshReduceTime(); }); });
  panel->onClick.Add([] { UIManager::Instance()->HidePopup(); });
  UpdateData();
}

void PopupChestReward::InitValue(const std::any& data) {
  if (const auto* value = std::any_cast<Data>(&data)) {
    addTimes = value->addTimes;
    rewardMoney = value->rewardMoney;
  }
  // Runs even when the data was of another type; the payment is then worked out from the addTimes
  // already held.
  UpdateData();
}

void PopupChestReward::Show() {
  UpdateUI();
}

int32_t PopupChestReward::Remaining() const {
  return count - services_.host->progress().showChestAdTimes;
}

void PopupChestReward::UpdateData() {
  const int32_t reward =
      services_.Param("ChestRewardNumber", BuiltInRemoteParam("ChestRewardNumber"));
  const int32_t growth =
      services_.Param("ChestRewardAddNumber", BuiltInRemoteParam("ChestRewardAddNumber"));
  // With a reward of 100, a growth of 50 and addTimes at 2, the next advertisement pays 200.
  addMoney = reward + growth * addTimes;
  count = services_.Param("ChestCount", BuiltInRemoteParam("ChestCount"));
}

void PopupChestReward::UpdateUI() {
  InitTexts();
  // Comes before the two switches because it may reset the cycle; they ask Remaining again and so
  // match the outcome. A reset that reopens the cycle calls UpdateUI from inside, but that nested
  // call finds spare advertisements and returns here at once.
  RefreshReduceTime();
  watchAgain->SetActive(Remaining() > 0);
  reduceTime->SetActive(Remaining() <= 0);
}

void PopupChestReward::InitTexts() {
  topTip1->SetText(StrData::GetStr(STR::CHESTREWARD_TOP_TIP1, rewardMoney));
  topTip2->SetText(StrData::GetStr(STR::CHESTREWARD_TOP_TIP2));
  againTip1->SetText(StrData::GetStr(STR::CHESTREWARD_AGAIN_TIP1));
  againTip2->SetText(StrData::GetStr(STR::CHESTREWARD_AGAIN_TIP2, addMoney));
  againCount->SetText(std::to_string(Remaining()));
  reduceText->SetText(StrData::GetStr(STR::CHESTREWARD_REDUCE_TIP));
}

void PopupChestReward::RefreshReduceTime() {
  if (Remaining() > 0) return;
  GameInfoController& progress = services_.host->progress();
  const TimeSpan span = progress.ChestTimeLeft();
  StrData::FormatInto(text_, STR::CHESTREWARD_REDUCE_COUNTDOWN,
                      GameInfoController::GetRemainingTime(span));
  reduceCountdown->SetText(text_);
  reduceTime->SetActive(true);
  if (span.count() <= 0) {
    progress.ResetChestAdTimes();
    // With a ChestCount of 0 or below the reset opens nothing; refreshing again would never end.
    if (Remaining() > 0) UpdateUI();
  }
}

void PopupChestReward::OnCLickAgain() {
  // Pays the amount the button promised, so it has to come before UpdateData raises addMoney.
  services_.host->progress().AddMoney(addMoney);
  ++addTimes;
  // Keeps the sum just paid for the header: after a payment of 100 with a growth of 50, the header
  // says 100 and the button 150.
  rewardMoney = addMoney;
  UpdateData();
  UpdateUI();
}

}  // namespace marivex
