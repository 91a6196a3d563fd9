#pragma once

#include <functional>
#include <string>

#include "ui/screen_services.h"

namespace marivex {

// The three rewarded advertisements of the chest and the wheel. Each one is refused with a
// warning when no advertisement is ready; a watched one is reported, takes its effect on the
// progress store and then calls the caller's reaction. Skipped or failed ones do nothing.
class EconomyAds {
 public:
  using Reaction = std::function<void()>;

  explicit EconomyAds(const ScreenServices& services) : services_(services) {}

  // One more chest advertisement counted; the chest cycle ends ChestCountdown hours from now.
  void ShowChestAd(Reaction onFinished);
  // The chest cycle ends ChestReduceTime hours earlier.
  void ShowChestReduceAd(Reaction onFinished);
  // One more wheel spin, written at once.
  void ShowTurntableAd(Reaction onFinished);

 private:
  void Show(const std::string& type, std::function<void()> effect, Reaction onFinished);
  void Event(const char* name, const std::string& type) const;

  const ScreenServices& services_;
};

}  // namespace marivex
