#pragma once

#include <cstdint>

#include "platform/core/event.h"

namespace marivex {

namespace ui {
class UiObject;
}
struct DBShopItems;
class GameScreens;
class PanelShop;
class PopupChestReward;
class PopupItem;
class PopupTurntable;
class PopupTurntableReward;
class RunHost;
class ScreenPilot;
class UIManager;

// A player who takes every reward the home face offers, pressing its buttons through the screen
// pilot between runs: accepts the support prompt, closes announcements, spins the wheel while it
// offers a spin (for an advertisement once the free one is used), watches the chest's
// advertisements while its cycle is open (and, when asked, the ones that shorten its wait), then
// buys in the shop the cheapest priced item not owned yet, as long as the coins cover one.
//
// Each showing of the home face is one visit: the wheel, the chest and the shop are each visited
// at most once, an advertisement refused (none ready) ends the advertisements of the visit, and a
// chest cycle that opens again while its popup is up is left for the next visit.
class EconomyPilot {
 public:
  struct Policy {
    bool reduceAds = false;  // also watch the advertisements that shorten the chest's wait
    bool shop = true;
  };

  // Coins by where they came from, outside the runs; spending in the shop.
  struct Ledger {
    int32_t chest = 0;
    int32_t wheel = 0;
    int32_t review = 0;
    int32_t other = 0;  // paid outside every errand: none is expected
    int32_t spent = 0;
    int32_t purchases = 0;
    int32_t unlocks = 0;     // items announced as won by achievement, each seen and closed
    int32_t adsWatched = 0;  // rewarded advertisements of the chest and the wheel
    int32_t spins = 0;
  };

  EconomyPilot(RunHost& host, GameScreens& screens, ScreenPilot& pilot, Policy policy);
  ~EconomyPilot();
  EconomyPilot(const EconomyPilot&) = delete;
  EconomyPilot& operator=(const EconomyPilot&) = delete;

  // This frame's step on the home face, its popups or the shop: true when it took the frame (a
  // tap, or a wait for a spin, an advertisement or a slide), false when nothing is left to do
  // before the next run, or no economy screen is up.
  bool Decide();
  // The home face of a new run is up and takes taps.
  bool HomeReady() const;

  const Ledger& ledger() const { return ledger_; }
  // The cheapest priced item not owned yet (the first of the catalogue among equals), or null.
  static const DBShopItems* CheapestUnowned(const RunHost& host);

 private:
  enum class Errand { None, Wheel, Chest, Shop, Review };
  struct Visit {
    bool wheelDone = false;
    bool chestDone = false;
    bool shopDone = false;
    bool adsRefused = false;
    bool chestWaitSeen = false;  // the chest popup showed the wait in this visit
    bool spun = false;           // the wheel on screen has been set turning
    bool buyTapped = false;      // the item popup's buy button was pressed
  };

  bool OnPopup();
  bool OnHome();
  bool OnShop(PanelShop& shop);
  bool OnItemPopup(PopupItem& popup);
  bool OnWheel(PopupTurntable& wheel);
  bool OnWheelResult(PopupTurntableReward& result);
  bool OnChestPopup(PopupChestReward& chest);
  // Taps `object` (a backdrop beside its card) for `errand`; after a button that plays an
  // advertisement, waits to see whether one shows. False when the finger had to come up first.
  bool Press(const ui::UiObject& object, Errand errand, bool playsAd = false);
  bool PressBackdrop(const ui::UiObject& backdrop, Errand errand);
  bool AwaitingAd();
  void Wait(float seconds);
  float Now() const;
  void OnCoins(int32_t coins);
  void OnBought(const DBShopItems& item);

  RunHost& host_;
  GameScreens& screens_;
  ScreenPilot& pilot_;
  Policy policy_;
  Ledger ledger_;
  Visit visit_;
  Errand errand_ = Errand::None;
  const DBShopItems* target_ = nullptr;  // the item being bought
  float waitUntil_ = 0;                  // game time
  bool adExpected_ = false;
  float adAskedAt_ = 0;
  int32_t adsShownAtAsk_ = 0;
  Event<>::Id worldLoadedId_ = 0;
  Event<int32_t>::Id coinsId_ = 0;
  Event<const DBShopItems&>::Id boughtId_ = 0;
};

}  // namespace marivex
