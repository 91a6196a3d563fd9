#include "ui/economy/economy_screens.h"

#include <any>

#include "ads/analytics_events.h"
#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_object.h"
#include "progress/game_info_controller.h"
#include "progress/timer_manager.h"
#include "run/game_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/popup_chest_reward.h"
#include "ui/economy/popup_support.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

EconomyScreens* EconomyScreens::s_Instance = nullptr;

EconomyScreens::EconomyScreens(UIManager& manager, const ScreenServices& services)
    : services_(services), ads_(services) {
  s_Instance = this;
  if (!TimerManager::Instance()) {
    timers_ = std::make_unique<TimerManager>(services.host->loop().routines());
    timers_->Init();
  }
  manager.Register(EconomyConst::POPUP_TURNTABLE,
                   [&services] { return std::make_unique<PopupTurntable>(services); });
  manager.Register(EconomyConst::POPUP_TURNTABLEREWARD, [this, &services] {
    return std::make_unique<PopupTurntableReward>(services, ads_);
  });
  manager.Register(EconomyConst::POPUP_CHESTREWARD, [this, &services] {
    return std::make_unique<PopupChestReward>(services, ads_);
  });
  manager.Register(EconomyConst::POPUP_SUPPORT, [this, &services] {
    return std::make_unique<PopupSupport>(services.host->store(), [this] { Support(); });
  });
}

EconomyScreens::~EconomyScreens() {
  if (s_Instance == this) s_Instance = nullptr;
}

void EconomyScreens::AttachHome(ui::UiObject& home) {
  UIManager& manager = *UIManager::Instance();
  ui::UiObject& bottom = UIUtils::Object(home, "Panel_ReadyBotton");
  const std::any none = 0;
  chest_ = &manager.loadItem<ItemChest>(UIUtils::Object(bottom, "Chest"), "Item_Chest", &none,
                                        services_, ads_);
  turntable_ = &manager.loadItem<ItemTurntable>(UIUtils::Object(bottom, "Turntable"),
                                                "Item_Turntable", &none, services_);
  if (TimerManager* timers = TimerManager::Instance()) {
    timers->AddOnUpdate([this] {
      chest_->UpdateUI();
      turntable_->UpdateUI();
    });
  }
}

void EconomyScreens::HomeShown(bool newRun) {
  if (chest_) chest_->GetRoot()->parent()->SetActive(newRun);
  if (turntable_) turntable_->GetRoot()->parent()->SetActive(newRun);
  if (SupportDue()) UIManager::Instance()->ShowPopup(EconomyConst::POPUP_SUPPORT);
}

bool EconomyScreens::SupportDue() const {
  const int evaluation = services_.Param("Evaluation", BuiltInRemoteParam("Evaluation"));
  // A value of 0 or below switches the prompt off rather than dividing by it.
  if (evaluation <= 0) return false;
  RunHost& host = *services_.host;
  return host.store().GetString(PopupSupport::kIsReview, "").empty() &&
         host.world().controller().playeTimes % evaluation == 0 &&
         host.progress().localPlayTimes > 0;
}

void EconomyScreens::Support() {
  if (services_.openUrl) {
    services_.openUrl(kStorePage);
  } else {
    log::Info(std::string("Nothing opens the store page ") + kStorePage);
  }
  // The coins show as a notification until the item popup takes them over.
  UIManager::Instance()->ShowMessage("X" + std::to_string(kSupportCoins));
  services_.host->progress().AddMoney(kSupportCoins);
  services_.host->store().SetString(PopupSupport::kIsReview, PopupSupport::ElapsedSinceEpoch());
  if (services_.statistics) services_.statistics->OnEvent(analytics::kSupport);
}

}  // namespace marivex
