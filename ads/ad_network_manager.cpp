/*
 * Ties the network's advertisement events to the AdsManager and keeps the next advertisement on
 * its way. Init creates both kinds, and from then on the handlers drive the work: a close requests
 * the next load, a reported failure goes through RetryLater, and a load that fills resets that
 * kind's delay. The rewarded video belongs to the network, so its handlers must be taken off in
 * the destructor.
 */
#include "ads/ad_network_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/services/ad_network.h"

namespace marivex {

AdNetworkManager::AdNetworkManager(Timers& timers, AdNetwork& network, const GameAdsConfig& config,
                                   AdsManager& ads)
    : timers_(timers), network_(network), config_(config), ads_(ads) {}

AdNetworkManager::~AdNetworkManager() {
  // Pending retries and the handlers on the network's video all capture this, so both must be gone
  // before the members are destroyed.
  timers_.CancelOwner(this);
  for (const std::function<void()>& undo : detach_) undo();
}

void AdNetworkManager::Init() {
  // A second pass would subscribe the rewarded handlers twice, and each close would then request
  // two loads.
  if (initialized_) return;
  initialized_ = true;
  network_.Initialize(config_.GetAppId());
  SetUpRewardVideo();
  SetUpInterstitial();
}

void AdNetworkManager::SetUpRewardVideo() {
  rewardBasedVideo = &network_.rewardedVideo();
  RewardedVideoAd& video = *rewardBasedVideo;
  // A fresh Retry puts the delay back to 10 s.
  const auto loaded = video.onAdLoaded.Add([this] { rewardRetry_ = {}; });
  const auto failed = video.onAdFailedToLoad.Add([this](const std::string& why) {
    log::Info("Rewarded video not loaded: " + why);
    RetryLater(rewardRetry_, &AdNetworkManager::RequestRewardVideo);
  });
  const auto opened = video.onAdOpening.Add([this] { ads_.EnbleEventSystem(); });
  const auto rewarded =
      video.onAdRewarded.Add([this](const std::string&, double) { ads_.VideoRewarded(); });
  const auto closed = video.onAdClosed.Add([this] {
    // FinishVideo only starts the half-second timer, so the next load is requested before the
    // game's callback runs.
    ads_.FinishVideo();
    RequestRewardVideo();
  });
  // The reference capture refers to the network's object, not to the local name, so it stays valid
  // after this method returns.
  detach_.push_back([&video, loaded, failed, opened, rewarded, closed] {
    video.onAdLoaded.Remove(loaded);
    video.onAdFailedToLoad.Remove(failed);
    video.onAdOpening.Remove(opened);
    video.onAdRewarded.Remove(rewarded);
    video.onAdClosed.Remove(closed);
  });
  // Comes after the subscriptions, so an outcome reported from inside LoadAd still reaches them.
  RequestRewardVideo();
}

void AdNetworkManager::RequestRewardVideo() {
  const AdRequest request = AdRequestBuilder().Build();
  rewardBasedVideo->LoadAd(request, config_.GetAdUnitId(GameAdsConfig::Type::RewardAd));
}

void AdNetworkManager::SetUpInterstitial() {
  interstitial = std::make_unique<InterstitialAd>(
      network_, config_.GetAdUnitId(GameAdsConfig::Type::Interstitial));
  RequestInterstitial();
  // The interstitial is ours, so its handlers go with it.
  interstitial->onAdLoaded.Add([this] { interstitialRetry_ = {}; });
  interstitial->onAdFailedToLoad.Add([this](const std::string& why) {
    log::Info("Interstitial not loaded: " + why);
    RetryLater(interstitialRetry_, &AdNetworkManager::RequestInterstitial);
  });
  interstitial->onAdOpening.Add([this] { ads_.EnbleEventSystem(); });
  interstitial->onAdClosed.Add([this] {
    ads_.FinishVideo();
    RequestInterstitial();
  });
}

void AdNetworkManager::RequestInterstitial() {
  interstitial->LoadAd(AdRequestBuilder().Build());
}

// Failures in a row wait 10, 20, 40, 80, 160, 320 and then 320 s again. The two kinds pass their
// own Retry, so one kind's failures do not slow the other.
void AdNetworkManager::RetryLater(Retry& retry, void (AdNetworkManager::*request)()) {
  timers_.Cancel(retry.timer);
  // The owner argument lets the destructor's CancelOwner drop this timer.
  retry.timer = timers_.Invoke(
      retry.nextDelaySeconds, [this, request] { (this->*request)(); }, this);
  retry.nextDelaySeconds = std::min(retry.nextDelaySeconds * 2, kLongestRetrySeconds);
}

bool AdNetworkManager::CanShow(GameAdsConfig::Type type) {
  switch (type) {
    case GameAdsConfig::Type::RewardAd:
      // The pointer is null until Init, which counts as not ready.
      return rewardBasedVideo && rewardBasedVideo->IsLoaded();
    case GameAdsConfig::Type::Interstitial:
      return interstitial && interstitial->IsLoaded();
    case GameAdsConfig::Type::MediationTest:
      return true;
  }
  return false;
}

bool AdNetworkManager::Show(GameAdsConfig::Type type) {
  switch (type) {
    case GameAdsConfig::Type::RewardAd:
      return rewardBasedVideo && rewardBasedVideo->Show();
    case GameAdsConfig::Type::Interstitial:
      return interstitial && interstitial->Show();
    case GameAdsConfig::Type::MediationTest:
      return false;  // the network has no mediation test tool to start
  }
  return false;
}

}  // namespace marivex
