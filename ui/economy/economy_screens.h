#pragma once

#include <memory>

#include "platform/core/event.h"
#include "ui/economy/economy_ads.h"

namespace marivex {

struct GameDB;
class ItemChest;
class ItemTurntable;
class TimerManager;
class UIManager;
struct ScreenServices;
namespace ui {
class SpriteAtlas;
class Text;
class UiObject;
}  // namespace ui

// The economy on the screens: the shop and the item popup, the chest and wheel popups and the
// support prompt, registered with
// the screen manager; the chest and wheel buttons of the home face; the rewarded advertisements
// they play and the one-second heartbeat of their countdowns.
class EconomyScreens {
 public:
  static constexpr int kSupportCoins = 100;
  static constexpr const char* kStorePage = "market://details?id=com.quenlo.marivex";

  // `atlas` holds the item icons and `db` the reward items (may be null); both outlive the
  // screens.
  EconomyScreens(UIManager& manager, const ScreenServices& services, const ui::SpriteAtlas& atlas,
                 const GameDB* db);
  ~EconomyScreens();
  EconomyScreens(const EconomyScreens&) = delete;
  EconomyScreens& operator=(const EconomyScreens&) = delete;

  static EconomyScreens* Instance() { return s_Instance; }

  // The home face's tree: the chest and the wheel go into "Panel_ReadyBotton/Chest" and
  // "Panel_ReadyBotton/Turntable" and refresh every second.
  void AttachHome(ui::UiObject& home);
  // At the end of each showing of the home face; `newRun` is false when it comes back after a
  // revive, which hides the chest and the wheel.
  void HomeShown(bool newRun);
  // The chest and wheel buttons redrawn from the state and the served values as they are now.
  void RefreshHomeButtons();
  // The support prompt is due on this showing of the home face.
  bool SupportDue() const;
  // The one-time reward for opening the store page.
  void Support();

  EconomyAds& ads() { return ads_; }
  ItemChest* chest() const { return chest_; }
  ItemTurntable* turntable() const { return turntable_; }

 private:
  void AnnounceNewItems();
  void RebindHome();

  static EconomyScreens* s_Instance;
  const ScreenServices& services_;
  const GameDB* db_;
  EconomyAds ads_;
  std::unique_ptr<TimerManager> timers_;
  ItemChest* chest_ = nullptr;
  ItemTurntable* turntable_ = nullptr;
  ui::Text* shopButtonText_ = nullptr;
  Event<>::Id worldLoadedId_ = 0;
};

}  // namespace marivex
