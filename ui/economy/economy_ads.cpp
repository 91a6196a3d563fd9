/*
 * Runs the rewarded advertisements of the chest and the wheel through one shared path. Each public
 * method supplies a type name for the statistics and an effect on the progress store, and Show
 * does the rest. The effect runs only from the finished callback.
 */
#include "ui/economy/economy_ads.h"

#include <chrono>

#include "ads/analytics_events.h"
#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/run_host.h"
#include "ui/ad_playback.h"
#include "ui/ui_manager.h"

namespace marivex {

void EconomyAds::ShowChestAd(Reaction onFinished) {
  Show(
      "Chest", [this] { services_.host->progress().UpdateChestAdTimes(); }, std::move(onFinished));
}

void EconomyAds::ShowChestReduceAd(Reaction onFinished) {
  Show(
      "ChestReduce",
      [this] {
        // Read when the advertisement finishes, so a parameter changed during playback counts.
        const int hours = services_.Param("ChestReduceTime", BuiltInRemoteParam("ChestReduceTime"));
        services_.host->progress().MinusUpdateChestTime(std::chrono::hours{hours});
      },
      std::move(onFinished));
}

void EconomyAds::ShowTurntableAd(Reaction onFinished) {
  Show(
      "Turntable", [this] { services_.host->progress().GrantTurntableSpin(); },
      std::move(onFinished));
}

void EconomyAds::Show(const std::string& type, std::function<void()> effect, Reaction onFinished) {
  AdPlayback* ads = services_.ads;
  // A missing ad layer is treated like one with nothing ready.
  if (!ads || !ads->CanShow(AdPlayback::Kind::RewardAd)) {
    UIManager::Instance()->ShowMessage(StrData::GetStr(STR::NO_AD_CAN_SHOW));
    return;
  }
  Event(analytics::kShowAD, type);
  // The effect comes before the reaction, so a caller that redraws itself there reads the updated
  // progress. The callback holds `this`, which must live until the outcome arrives.
  ads->Show(
      [this, type, effect = std::move(effect), onFinished = std::move(onFinished)] {
        Event(analytics::kFinishAD, type);
        effect();
        if (onFinished) onFinished();
      },
      {}, {}, AdPlayback::Kind::RewardAd);
}

void EconomyAds::Event(const char* name, const std::string& type) const {
  // Statistics are optional; without them playback goes on unreported.
  if (services_.statistics) services_.statistics->OnEvent(name, {{"Type", type}});
}

}  // namespace marivex
