#include "ui/online/rank_screens.h"

#include "net/player_manager.h"
#include "net/service_client.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "ui/online/online_const.h"
#include "ui/online/panel_rank.h"
#include "ui/screen_services.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

RankScreens* RankScreens::s_Instance = nullptr;

RankScreens::RankScreens(UIManager& manager, const ScreenServices& services, ui::FontLibrary* fonts)
    : services_(services), fonts_(fonts) {
  s_Instance = this;
  if (services.online) {
    chain_ = std::make_unique<RankChain>(services.online->messager(), services.online->players());
  }
  manager.Register(OnlineConst::PANEL_RANK,
                   [&services] { return std::make_unique<PanelRank>(services); });
}

RankScreens::~RankScreens() {
  if (s_Instance == this) s_Instance = nullptr;
}

void RankScreens::AttachHome(ui::UiObject& home) {
  UIUtils::Widget<ui::Button>(home, "Panel_ReadyLeft/Button_Rank").onClick.Add([] {
    UIManager::Instance()->ShowPanel(OnlineConst::PANEL_RANK);
  });
}

void RankScreens::AttachGameOver(ui::UiObject& gameOver) {
  card_ = &UIUtils::Object(gameOver, "Panel_Top/Panel_Score");
  reviveButton_ = &UIUtils::Object(gameOver, "Button_Ads");
  ring_ = &UIUtils::Object(*reviveButton_, "Animator_Sencond");
  rankInfo_.Bind(gameOver, fonts_);
}

void RankScreens::GameOverShown(int32_t bestScore) {
  rankInfo_.Hide();
  UIManager::Instance()->canvas().Layout();
  rankInfo_.PlaceInBand(*card_, *ring_, *reviveButton_);
  if (!chain_) return;
  // An anonymous player has no rank: nothing is asked, and a chain of an earlier showing ends.
  if (services_.online->players().SelfInfo().uid == 0) {
    chain_->Cancel();
    return;
  }
  chain_->GetRankInfoAndUpdate(
      bestScore, [this](const RankOutcome& outcome) { rankInfo_.Show(outcome); },
      [this] { rankInfo_.Hide(); });
}

}  // namespace marivex
