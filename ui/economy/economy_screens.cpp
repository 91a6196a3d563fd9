#include "ui/economy/economy_screens.h"

#include <any>

#include "ads/analytics_events.h"
#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_object.h"
#include "platform/ui/widgets.h"
#include "progress/game_db.h"
#include "progress/game_info_controller.h"
#include "progress/timer_manager.h"
#include "run/game_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/panel_shop.h"
#include "ui/economy/popup_chest_reward.h"
#include "ui/economy/popup_item.h"
#include "ui/economy/popup_support.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/economy/shop_item_look.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

EconomyScreens* EconomyScreens::s_Instance = nullptr;

// The factories keep references to `services`, and some to this object, so both must live as long
// as the manager can call them.
EconomyScreens::EconomyScreens(UIManager& manager, const ScreenServices& services,
                               const ui::SpriteAtlas& atlas, const GameDB* db)
    : services_(services), db_(db), ads_(services) {
  s_Instance = this;
  ShopItemLook::atlas = &atlas;
  // An existing timer manager is shared; otherwise one is created on the host's loop and owned
  // here, so it ends with this object.
  if (!TimerManager::Instance()) {
    timers_ = std::make_unique<TimerManager>(services.host->loop().routines());
    timers_->Init();
  }
  // The id is kept because the handler captures `this` and has to be removed in the destructor.
  worldLoadedId_ = services.host->WorldLoaded.Add([this] { RebindHome(); });
  manager.Register(EconomyConst::PANEL_SHOP,
                   [&services] { return std::make_unique<PanelShop>(services); });
  manager.Register(EconomyConst::POPUP_ITEM,
                   [&services] { return std::make_unique<PopupItem>(services.host->progress()); });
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
  services_.host->WorldLoaded.Remove(worldLoadedId_);
  // If a newer instance has taken over the pointer, destroying the older one must not clear it.
  if (s_Instance == this) s_Instance = nullptr;
}

// A world reloaded while the home face is current (an item put to use and the shop left at once)
// leaves the face on the old ball; showing it again binds the new one.
void EconomyScreens::RebindHome() {
  UIManager& manager = *UIManager::Instance();
  IScreen* home = manager.ScreenOf(UIConst::PANEL_GAME);
  // Testing `home` first keeps a missing home face and a missing current screen from matching as
  // two nulls.
  if (home && manager.currentScreen() == home) manager.ShowPanel(UIConst::PANEL_GAME);
}

void EconomyScreens::AttachHome(ui::UiObject& home) {
  UIManager& manager = *UIManager::Instance();
  ui::UiObject& bottom = UIUtils::Object(home, "Panel_ReadyBotton");
  const std::any none = 0;
  chest_ = &manager.loadItem<ItemChest>(UIUtils::Object(bottom, "Chest"), "Item_Chest", &none,
                                        services_, ads_);
  turntable_ = &manager.loadItem<ItemTurntable>(UIUtils::Object(bottom, "Turntable"),
                                                "Item_Turntable", &none, services_);
  ui::UiObject& shop = UIUtils::Object(home, "Panel_ReadyLeft/Button_Shop");
  shopButtonText_ = &UIUtils::Widget<ui::Text>(shop, "Text");
  UIUtils::Widget<ui::Button>(home, "Panel_ReadyLeft/Button_Shop").onClick.Add([] {
    UIManager::Instance()->ShowPanel(EconomyConst::PANEL_SHOP);
  });
  if (TimerManager* timers = TimerManager::Instance()) {
    timers->AddOnUpdate([this] { RefreshHomeButtons(); });
  }
}

void EconomyScreens::RefreshHomeButtons() {
  if (chest_) chest_->UpdateUI();
  if (turntable_) turntable_->UpdateUI();
}

void EconomyScreens::HomeShown(bool newRun) {
  shopButtonText_->SetText(PanelShop::OwnedOfAll(services_.host->progress()));
  // The holder around the item is switched, not the item's own root, so the item's active state is
  // left alone.
  if (chest_) chest_->GetRoot()->parent()->SetActive(newRun);
  if (turntable_) turntable_->GetRoot()->parent()->SetActive(newRun);
  if (newRun) AnnounceNewItems();
  // One popup at a time: a second one would hide the announcement's record while it stays up,
  // leaving it unclosable. An announced run skips the prompt until its next turn.
  UIManager& manager = *UIManager::Instance();
  if (!manager.PopupOpen() && SupportDue()) manager.ShowPopup(EconomyConst::POPUP_SUPPORT);
}

// Items whose achievement has just been reached are granted and shown one after another.
void EconomyScreens::AnnounceNewItems() {
  std::vector<GameRes> granted = services_.host->progress().ChackGetNewItems();
  if (granted.empty()) return;
  // Copied out before the list is moved into the popup's value below; a reference into the list
  // would depend on what the move leaves behind. The list passed on still contains this first
  // item.
  const GameRes first = granted.front();
  const std::any shown = PopupItem::Value{first, std::move(granted),
                                          PopupItem::Status::GetShopItemInfo, 0, glm::vec2(0.0f)};
  UIManager::Instance()->ShowPopup(EconomyConst::POPUP_ITEM, &shown);
}

bool EconomyScreens::SupportDue() const {
  const int evaluation = services_.Param("Evaluation", BuiltInRemoteParam("Evaluation"));
  // A value of 0 or below switches the prompt off rather than dividing by it.
  if (evaluation <= 0) return false;
  RunHost& host = *services_.host;
  // Three conditions must hold: no review mark stored, a play count divisible by `evaluation`, and
  // at least one local play. With `evaluation` at 3, counts 3 and 6 pass and 4 does not; 0 also
  // passes the division, which is why it alone does not decide.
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
  // The popup only displays the reward and needs an item to show, so it is left out when there is
  // no database or no items in it.
  if (db_ && !db_->DBItems.empty()) {
    const std::any shown =
        PopupItem::Value{GameRes(db_->DBItems.front(), kSupportCoins), std::nullopt,
                         PopupItem::Status::GetItemInfo, 0, glm::vec2(0.0f)};
    UIManager::Instance()->ShowPopup(EconomyConst::POPUP_ITEM, &shown);
  }
  // Credited outside the branches above, so the coins are paid even when no page was opened or no
  // popup shown.
  services_.host->progress().AddMoney(kSupportCoins);
  // SupportDue looks for this entry; once it is non-empty the prompt stays away.
  services_.host->store().SetString(PopupSupport::kIsReview, PopupSupport::ElapsedSinceEpoch());
  if (services_.statistics) services_.statistics->OnEvent(analytics::kSupport);
}

}  // namespace marivex
