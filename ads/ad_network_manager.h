#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/core/timers.h"

namespace marivex {

class AdNetwork;
class InterstitialAd;
class RewardedVideoAd;

// IVideoAd on the ad network: keeps one rewarded video and one interstitial loaded, and reports
// their opened, rewarded and closed events to the AdsManager. A new advertisement of a kind is
// requested right after one closes.
//
// A failed load is requested again after a delay that doubles from 10 s up to 320 s (and starts
// over after a load that fills): with no retry, one failed load would leave that kind unavailable
// for the whole launch.
class AdNetworkManager : public IVideoAd {
 public:
  static constexpr float kFirstRetrySeconds = 10;  // game seconds after the first failed load
  static constexpr float kLongestRetrySeconds = 320;

  // Everything passed in must outlive the manager.
  AdNetworkManager(Timers& timers, AdNetwork& network, const GameAdsConfig& config,
                   AdsManager& ads);
  ~AdNetworkManager() override;

  void Init() override;
  bool CanShow(GameAdsConfig::Type type) override;
  bool Show(GameAdsConfig::Type type) override;

 private:
  struct Retry {
    float nextDelaySeconds = kFirstRetrySeconds;
    Timers::Id timer = 0;
  };

  void SetUpRewardVideo();
  void RequestRewardVideo();
  void SetUpInterstitial();
  void RequestInterstitial();
  void RetryLater(Retry& retry, void (AdNetworkManager::*request)());

  Timers& timers_;
  AdNetwork& network_;
  const GameAdsConfig& config_;
  AdsManager& ads_;
  bool initialized_ = false;
  RewardedVideoAd* rewardBasedVideo = nullptr;  // the network's one rewarded-video object
  std::unique_ptr<InterstitialAd> interstitial;
  Retry rewardRetry_;
  Retry interstitialRetry_;
  std::vector<std::function<void()>> detach_;  // undoes each subscription to the network's object
};

}  // namespace marivex
