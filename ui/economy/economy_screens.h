#pragma once

#include <memory>

#include "ui/economy/economy_ads.h"

namespace marivex {

class TimerManager;
class UIManager;
struct ScreenServices;

// The economy's popups (the wheel, its result), registered with the screen manager, with the
// rewarded advertisements they play and the one-second heartbeat of their countdowns.
class EconomyScreens {
 public:
  EconomyScreens(UIManager& manager, const ScreenServices& services);
  ~EconomyScreens();
  EconomyScreens(const EconomyScreens&) = delete;
  EconomyScreens& operator=(const EconomyScreens&) = delete;

  EconomyAds& ads() { return ads_; }

 private:
  EconomyAds ads_;
  std::unique_ptr<TimerManager> timers_;
};

}  // namespace marivex
