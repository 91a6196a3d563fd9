#include "ui/economy/economy_screens.h"

#include "progress/timer_manager.h"
#include "run/run_host.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/ui_manager.h"

namespace marivex {

EconomyScreens::EconomyScreens(UIManager& manager, const ScreenServices& services)
    : ads_(services) {
  if (!TimerManager::Instance()) {
    timers_ = std::make_unique<TimerManager>(services.host->loop().routines());
    timers_->Init();
  }
  manager.Register(EconomyConst::POPUP_TURNTABLE,
                   [&services] { return std::make_unique<PopupTurntable>(services); });
  manager.Register(EconomyConst::POPUP_TURNTABLEREWARD, [this, &services] {
    return std::make_unique<PopupTurntableReward>(services, ads_);
  });
}

EconomyScreens::~EconomyScreens() = default;

}  // namespace marivex
