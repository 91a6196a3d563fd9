#pragma once

#include <cstdint>

#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class Text;
}  // namespace ui

// The prize wheel's button on the home face: the spins left in the cycle, the countdown once the
// cycle's wait has started; a tap opens the wheel when a spin is available, else the result
// popup with its spin for an advertisement.
class ItemTurntable : public IScreen {
 public:
  explicit ItemTurntable(const ScreenServices& services) : services_(services) {}

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;
  void UpdateUI();
  void OnClick();

  ui::Button* btn = nullptr;
  ui::Text* countdown = nullptr;
  ui::Text* countText = nullptr;
  ui::UiObject* notify = nullptr;

 private:
  void UpdateCountdown();
  void UpdateNotify();

  const ScreenServices& services_;
  ui::UiObject* cdBg = nullptr;
  // Read when used: the served values may arrive after the face is built.
  int32_t SpinsPerCycle() const;
  int32_t FreeSpins() const;  // spins after which the wait starts
};

}  // namespace marivex
