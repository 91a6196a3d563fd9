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

// The chest popup: the coins just received, and either one more advertisement for coins (the
// payment growing by ChestRewardAddNumber per advertisement watched from this opening) while the
// cycle is open, or the countdown to the next cycle with an advertisement that shortens it.
class PopupChestReward : public PopupSpace {
 public:
  struct Data {
    int32_t addTimes = 0;
    int32_t rewardMoney = 0;  // coins
  };

  PopupChestReward(const ScreenServices& services, EconomyAds& ads)
      : services_(services), ads_(ads) {}

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;
  void Show() override;

  void UpdateUI();
  void RefreshReduceTime();
  int32_t Remaining() const;

  ui::Button* panel = nullptr;
  ui::Button* againBtn = nullptr;
  ui::Button* reduceBtn = nullptr;
  ui::Text* topTip1 = nullptr;
  ui::Text* againTip2 = nullptr;
  ui::Text* againCount = nullptr;
  ui::Text* reduceCountdown = nullptr;
  ui::UiObject* watchAgain = nullptr;
  ui::UiObject* reduceTime = nullptr;
  int32_t rewardMoney = 0;  // coins shown in the header
  int32_t addTimes = 0;     // advertisements watched from this opening
  int32_t addMoney = 0;     // coins the next advertisement from here pays

 private:
  void UpdateData();
  void InitTexts();
  void OnCLickAgain();

  const ScreenServices& services_;
  EconomyAds& ads_;
  ui::Text* topTip2 = nullptr;
  ui::Text* againTip1 = nullptr;
  ui::Text* reduceText = nullptr;
  int32_t count = 0;  // advertisements per cycle
  std::string text_;  // the once-a-second countdown is formatted here, reusing its storage
};

}  // namespace marivex
