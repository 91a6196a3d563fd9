#pragma once

#include <cstdint>
#include <string>

#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
class EconomyAds;

// The wheel's result: the coins just won, the time to the next free cycle, and a further spin
// for an advertisement while the cycle allows one. Refreshed every second once created.
class PopupTurntableReward : public PopupSpace {
 public:
  struct Data {
    int32_t rewardMoney = 0;  // coins
  };

  PopupTurntableReward(const ScreenServices& services, EconomyAds& ads)
      : services_(services), ads_(ads) {}

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;
  void Show() override;

  void UpdateUI();
  void OnCLickAgain();

  ui::Button* againBtn = nullptr;
  ui::Button* panel = nullptr;
  ui::Text* topTip1 = nullptr;
  ui::Text* spinCountdown = nullptr;
  int32_t rewardMoney = 0;

 private:
  void UpdateData();
  void InitTexts();
  void RefreshSpinTime();

  const ScreenServices& services_;
  EconomyAds& ads_;
  ui::Text* topTip2 = nullptr;
  ui::Text* againText = nullptr;
  ui::Image* againImage = nullptr;
  int32_t count = 0;      // spins per cycle
  int32_t freeCount = 0;  // spins after which the wait starts
  std::string text_;      // the once-a-second texts are formatted here, reusing its storage
};

}  // namespace marivex
