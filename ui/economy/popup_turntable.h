#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "progress/str_data.h"
#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class Text;
}  // namespace ui

// The prize wheel: sixteen sectors with their coins. A tap spins it at a random speed that falls
// by a fixed amount at every physics step, so a spin turns as far and as long at any frame rate;
// it pays the sector under the pointer when it stops and hands over to the result popup. It
// cannot be closed while it turns. The spins' speeds are drawn from the screens' seed.
class PopupTurntable : public PopupSpace {
 public:
  static constexpr float FanAngle = 22.5f;  // degrees of one sector
  static constexpr std::array<int32_t, 16> FanValues{50,  100, 150, 50,  200, 150, 50,  100,
                                                     200, 50,  100, 150, 50,  100, 500, 50};
  static constexpr float mDelta = 1.5f;         // degrees per second lost per step
  static constexpr int kMinSpeed = 300;         // degrees per second
  static constexpr int kMaxSpeed = 499;         // degrees per second
  static constexpr float kTipTravel = -150.0f;  // units of the pointing hint's swing
  static constexpr float kTipSeconds = 1.0f;    // one way of the swing

  explicit PopupTurntable(const ScreenServices& services);

  void Init(ui::UiObject& root) override;
  void Show() override;
  void Update(float deltaTime) override;

  // The spin button's word in `language` (the text tables have none of their own).
  static std::string_view SpinWord(Language language);
  // The sector under the pointer for the disc's rotation (degrees counter-clockwise).
  static int SectorAt(float rotation);
  void Turn();
  void Done();
  bool isStop() const { return isStop_; }
  float mInitSpeed() const { return mInitSpeed_; }

  ui::Button* btn = nullptr;
  ui::Button* panel = nullptr;
  ui::UiObject* turntable = nullptr;

 private:
  void SwingTip(float deltaTime);
  void Step(float stepSeconds);

  const ScreenServices& services_;
  ui::UiObject* clickTip = nullptr;
  ui::Text* btnText = nullptr;
  float tipHome_ = 0;
  float tipTime_ = 0;  // seconds into the swing
  float mInitSpeed_ = 0;
  bool isStop_ = true;
  std::mt19937 random_;
};

}  // namespace marivex
