#include "ui/economy_pilot.h"

#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "progress/game_db.h"
#include "progress/game_info_controller.h"
#include "run/run_host.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/economy_screens.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_shop_item.h"
#include "ui/economy/item_shop_item_group.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/panel_shop.h"
#include "ui/economy/popup_chest_reward.h"
#include "ui/economy/popup_item.h"
#include "ui/economy/popup_support.h"
#include "ui/economy/popup_turntable.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/game_screens.h"
#include "ui/screen_pilot.h"
#include "ui/screens/panel_game.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {

namespace {

// Seconds a player takes between two taps, and after an advertisement before the next one:
// the next advertisement loads in the meantime.
constexpr float kTapSeconds = 0.3f;
constexpr float kAfterAdSeconds = 1.5f;
// Seconds after a tap on an advertisement's button within which the advertisement shows, or
// none was ready.
constexpr float kAdPatienceSeconds = 1.0f;

constexpr const char* kShopButton = "Panel_Game/Panel_ReadyLeft/Button_Shop";
constexpr const char* kShopRows = "Panel_Shop/Panel_Center/Panel_Items/ScrollRect";

PanelShop::Status TabOf(const DBShopItems& item) {
  switch (item.pagination) {
    case 2:
      return PanelShop::Status::TAIL;
    case 3:
      return PanelShop::Status::ROAD;
    default:
      return PanelShop::Status::SKIN;
  }
}

ui::Toggle& TabToggle(PanelShop& shop, PanelShop::Status tab) {
  switch (tab) {
    case PanelShop::Status::TAIL:
      return *shop.tailToggle;
    case PanelShop::Status::ROAD:
      return *shop.roadToggle;
    case PanelShop::Status::SKIN:
      break;
  }
  return *shop.skinToggle;
}

ItemShopItem* CellOf(const ui::UiObject& rows, int32_t itemId) {
  for (size_t r = 0; r < rows.childCount(); ++r) {
    auto* group = rows.child(r)->Get<ItemShopItemGroup>();
    if (!group) continue;
    for (ItemShopItem* cell : group->cells) {
      if (cell && cell->item && cell->item->id == itemId) return cell;
    }
  }
  return nullptr;
}

// Whether a tap at the middle of `object` reaches it, rather than something over it or nothing,
// as when a list has scrolled it out of view.
bool UnderItsMiddle(const ui::UiCanvas& canvas, const ui::UiObject& object) {
  const ui::UiObject* hit = canvas.Raycast(object.TransformPoint(object.LocalRect().center()));
  while (hit && hit != &object) hit = hit->parent();
  return hit != nullptr;
}

template <class Screen>
Screen* PopupOf(const UIManager& manager, const char* id) {
  IScreen* screen = manager.ScreenOf(id);
  if (!screen || static_cast<IScreen*>(manager.lastPopup()) != screen) return nullptr;
  return static_cast<Screen*>(screen);
}

}  // namespace

EconomyPilot::EconomyPilot(RunHost& host, GameScreens& screens, ScreenPilot& pilot, Policy policy)
    : host_(host), screens_(screens), pilot_(pilot), policy_(policy) {
  worldLoadedId_ = host_.WorldLoaded.Add([this] {
    visit_ = Visit{};
    errand_ = Errand::None;
    adExpected_ = false;
  });
  GameInfoController& progress = host_.progress();
  coinsId_ = progress.AddMoneyEvent.Add([this](int32_t coins) { OnCoins(coins); });
  boughtId_ = progress.BuyItemEvent.Add([this](const DBShopItems& item) { OnBought(item); });
}

EconomyPilot::~EconomyPilot() {
  host_.WorldLoaded.Remove(worldLoadedId_);
  host_.progress().AddMoneyEvent.Remove(coinsId_);
  host_.progress().BuyItemEvent.Remove(boughtId_);
}

const DBShopItems* EconomyPilot::CheapestUnowned(const RunHost& host) {
  const GameInfoController& progress = host.progress();
  const DBShopItems* cheapest = nullptr;
  for (const auto* group : {&progress.Skin, &progress.Tail, &progress.Road}) {
    for (const DBShopItems* item : *group) {
      if (item->price <= 0 || progress.IsOwned(item->id)) continue;
      if (!cheapest || item->price < cheapest->price ||
          (item->price == cheapest->price && item->id < cheapest->id)) {
        cheapest = item;
      }
    }
  }
  return cheapest;
}

// The player's own time: it runs on whatever the game's time scale is.
float EconomyPilot::Now() const {
  return host_.loop().clock().realtimeSinceStartup;
}

void EconomyPilot::Wait(float seconds) {
  waitUntil_ = Now() + seconds;
}

bool EconomyPilot::HomeReady() const {
  UIManager& manager = screens_.manager();
  IScreen* current = manager.currentScreen();
  if (!current || current != manager.ScreenOf(UIConst::PANEL_GAME)) return false;
  const auto& home = *static_cast<PanelGame*>(current);
  const EconomyScreens* economy = EconomyScreens::Instance();
  // After a revive the face comes back without the chest and the wheel: the run goes on.
  return home.homeFace() && home.startButton->object().activeInHierarchy() && economy &&
         economy->chest() && economy->chest()->GetRoot()->activeInHierarchy();
}

bool EconomyPilot::Decide() {
  UIManager& manager = screens_.manager();
  IScreen* shop = manager.ScreenOf(EconomyConst::PANEL_SHOP);
  const bool inShop = shop && manager.currentScreen() == shop;
  if (!manager.PopupOpen() && !inShop && !HomeReady()) return false;
  // Input is off while an advertisement starts.
  if (!manager.canvas().events().enabled()) return true;
  if (AwaitingAd()) return true;
  if (Now() < waitUntil_) return true;
  if (manager.PopupOpen()) return OnPopup();
  if (inShop) return OnShop(*static_cast<PanelShop*>(shop));
  return OnHome();
}

bool EconomyPilot::AwaitingAd() {
  if (!adExpected_) return false;
  if (pilot_.adsShown() > adsShownAtAsk_) {
    adExpected_ = false;
    ++ledger_.adsWatched;
    Wait(kAfterAdSeconds);
    return true;
  }
  if (Now() - adAskedAt_ < kAdPatienceSeconds) return true;
  // The button said that none was ready: no more advertisements this visit.
  adExpected_ = false;
  visit_.adsRefused = true;
  return false;
}

bool EconomyPilot::Press(const ui::UiObject& object, Errand errand, bool playsAd) {
  if (!pilot_.Tap(object)) return false;
  errand_ = errand;
  if (playsAd) {
    adExpected_ = true;
    adAskedAt_ = Now();
    adsShownAtAsk_ = pilot_.adsShown();
  }
  Wait(kTapSeconds);
  return true;
}

bool EconomyPilot::PressBackdrop(const ui::UiObject& backdrop, Errand errand) {
  if (!pilot_.TapBackdrop(backdrop)) return false;
  errand_ = errand;
  Wait(kTapSeconds);
  return true;
}

bool EconomyPilot::OnHome() {
  EconomyScreens& economy = *EconomyScreens::Instance();
  if (!visit_.wheelDone) {
    ItemTurntable& wheel = *economy.turntable();
    // The badge counts the spins the cycle still offers; a spin already paid for opens the wheel
    // at once even when the cycle offers no more.
    const bool offered = wheel.notify->activeSelf() || host_.progress().canTrunTurntableTimes > 0;
    if (!offered || Press(wheel.btn->object(), Errand::Wheel)) {
      visit_.wheelDone = true;
    }
    return true;
  }
  if (!visit_.chestDone) {
    ItemChest& chest = *economy.chest();
    const bool open = chest.notify->activeSelf();
    const bool waiting = chest.countdown->object().activeSelf();
    // An open chest plays its advertisement at once; a waiting one opens its popup.
    if ((!open && !(waiting && policy_.reduceAds)) ||
        Press(chest.btn->object(), Errand::Chest, open)) {
      visit_.chestDone = true;
    }
    return true;
  }
  if (!visit_.shopDone) {
    const DBShopItems* cheapest = policy_.shop ? CheapestUnowned(host_) : nullptr;
    const ui::UiObject* button = screens_.manager().canvas().root().Find(kShopButton);
    if (!cheapest || !button || host_.progress().money < cheapest->price ||
        Press(*button, Errand::Shop)) {
      visit_.shopDone = true;
    }
    return true;
  }
  return false;
}

bool EconomyPilot::OnPopup() {
  UIManager& manager = screens_.manager();
  if (auto* support = PopupOf<PopupSupport>(manager, EconomyConst::POPUP_SUPPORT)) {
    Press(support->bottomBtn->object(), Errand::Review);
    return true;
  }
  if (auto* item = PopupOf<PopupItem>(manager, EconomyConst::POPUP_ITEM)) return OnItemPopup(*item);
  if (auto* wheel = PopupOf<PopupTurntable>(manager, EconomyConst::POPUP_TURNTABLE)) {
    return OnWheel(*wheel);
  }
  if (auto* result = PopupOf<PopupTurntableReward>(manager, EconomyConst::POPUP_TURNTABLEREWARD)) {
    return OnWheelResult(*result);
  }
  if (auto* chest = PopupOf<PopupChestReward>(manager, EconomyConst::POPUP_CHESTREWARD)) {
    return OnChestPopup(*chest);
  }
  // No other popup opens on these screens; one that did would stop every run after it.
  manager.HidePopup();
  return true;
}

bool EconomyPilot::OnItemPopup(PopupItem& popup) {
  if (popup.status == PopupItem::Status::ShowInfo && target_ && !visit_.buyTapped &&
      popup.buyButton->object().activeInHierarchy()) {
    visit_.buyTapped = Press(popup.buyButton->object(), Errand::Shop);
    return true;
  }
  // An announcement, the review's coins, or a purchase that was refused: the backdrop closes it
  // (an announcement of several items shows the next one).
  const bool announced = popup.status == PopupItem::Status::GetShopItemInfo;
  if (PressBackdrop(popup.hideButton->object(), errand_) && announced) ++ledger_.unlocks;
  return true;
}

bool EconomyPilot::OnWheel(PopupTurntable& wheel) {
  if (!wheel.isStop()) return true;  // it pays and hands over to its result when it stops
  if (!visit_.spun) {
    visit_.spun = Press(wheel.btn->object(), Errand::Wheel);
    return true;
  }
  PressBackdrop(wheel.panel->object(), Errand::Wheel);
  return true;
}

bool EconomyPilot::OnWheelResult(PopupTurntableReward& result) {
  visit_.spun = false;
  if (result.againBtn->interactable && !visit_.adsRefused) {
    Press(result.againBtn->object(), Errand::Wheel, /*playsAd=*/true);
    return true;
  }
  PressBackdrop(result.panel->object(), Errand::Wheel);
  return true;
}

bool EconomyPilot::OnChestPopup(PopupChestReward& chest) {
  if (chest.reduceTime->activeSelf()) visit_.chestWaitSeen = true;
  if (!visit_.adsRefused) {
    if (chest.watchAgain->activeSelf() && !visit_.chestWaitSeen) {
      Press(chest.againBtn->object(), Errand::Chest, /*playsAd=*/true);
      return true;
    }
    if (chest.reduceTime->activeSelf() && policy_.reduceAds) {
      Press(chest.reduceBtn->object(), Errand::Chest, /*playsAd=*/true);
      return true;
    }
  }
  PressBackdrop(chest.panel->object(), Errand::Chest);
  return true;
}

bool EconomyPilot::OnShop(PanelShop& shop) {
  // Taps wait for the slide in to end; the back button's jump out takes a frame.
  if (!shop.isShow || shop.GetRoot()->anchoredPosition() != glm::vec2(0.0f)) return true;
  GameInfoController& progress = host_.progress();
  target_ = CheapestUnowned(host_);
  if (!target_ || progress.money < target_->price) {
    Press(shop.backButton->object(), Errand::Shop);
    return true;
  }
  const PanelShop::Status tab = TabOf(*target_);
  if (shop.curStatus != tab) {
    Press(TabToggle(shop, tab).object(), Errand::Shop);
    return true;
  }
  const ui::UiObject* list = screens_.manager().canvas().root().Find(kShopRows);
  const auto* rows = list ? list->Get<ui::LoopScrollRect>() : nullptr;
  if (!rows || rows->rebuilding()) return true;
  const ui::UiObject* layout = list->Find("LayoutGroup");
  ItemShopItem* cell = layout ? CellOf(*layout, target_->id) : nullptr;
  if (!cell) return true;
  ui::UiCanvas& canvas = screens_.manager().canvas();
  canvas.Layout();
  if (!UnderItsMiddle(canvas, cell->button->object())) {
    // This player does not scroll the list; every row of the catalogue fits the screen.
    log::Error("The shop's cell of item " + std::to_string(target_->id) +
               " is out of view; nothing more is bought");
    Press(shop.backButton->object(), Errand::Shop);
    return true;
  }
  if (Press(cell->button->object(), Errand::Shop)) visit_.buyTapped = false;
  return true;
}

void EconomyPilot::OnCoins(int32_t coins) {
  UIManager& manager = screens_.manager();
  if (manager.currentScreen() == manager.ScreenOf(UIConst::PANEL_GAMEOVER)) return;  // a run's
  switch (errand_) {
    case Errand::Wheel:
      ledger_.wheel += coins;
      ++ledger_.spins;
      break;
    case Errand::Chest:
      ledger_.chest += coins;
      break;
    case Errand::Review:
      ledger_.review += coins;
      break;
    case Errand::None:
    case Errand::Shop:
      ledger_.other += coins;
      break;
  }
}

void EconomyPilot::OnBought(const DBShopItems& item) {
  if (item.price <= 0) return;
  ledger_.spent += item.price;
  ++ledger_.purchases;
}

}  // namespace marivex
