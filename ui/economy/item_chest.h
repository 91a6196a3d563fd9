#pragma once

#include <cstdint>
#include <string>

#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class Text;
}  // namespace ui
class EconomyAds;

// The reward chest's button on the home face: while the cycle is open it shows the coins an
// advertisement pays and how many are left, and a tap plays one; once used up it counts down to
// the next cycle and a tap opens the chest popup with its shortening advertisement.
class ItemChest : public IScreen {
 public:
  ItemChest(const ScreenServices& services, EconomyAds& ads) : services_(services), ads_(ads) {}

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;
  void UpdateUI();
  void OnClick();

  // Advertisements still allowed in this cycle.
  int32_t Remaining() const;

  ui::Button* btn = nullptr;
  ui::Text* countdown = nullptr;
  ui::Text* rewardText = nullptr;
  ui::Text* countText = nullptr;
  ui::UiObject* notify = nullptr;

 private:
  void OnAdFinish();
  void UpdateCountdown();
  void UpdateRewardText();
  void UpdateNotify();

  const ScreenServices& services_;
  EconomyAds& ads_;
  // Read when used: the served values may arrive after the face is built.
  int32_t AdsPerCycle() const;
  int32_t CoinsPerAd() const;
  std::string text_;  // the once-a-second texts are formatted here, reusing its storage
};

}  // namespace marivex
