#include "ads/ads_manager.h"

#include <string>
#include <utility>

#include "ads/ad_network_manager.h"
#include "platform/core/log.h"

namespace marivex {

AdsManager* AdsManager::instance_ = nullptr;

AdsManager::AdsManager(Timers& timers, AdNetwork& network, const GameAdsConfig& config)
    : timers_(timers) {
  ad_ = std::make_unique<AdNetworkManager>(timers, network, config, *this);
  instance_ = this;
}

AdsManager::AdsManager(Timers& timers, std::unique_ptr<IVideoAd> ad)
    : timers_(timers), ad_(std::move(ad)) {
  instance_ = this;
}

AdsManager::~AdsManager() {
  timers_.CancelOwner(this);
  ad_.reset();  // it may still report while it goes
  if (instance_ == this) instance_ = nullptr;
}

void AdsManager::Init() {
  ad_->Init();
}

bool AdsManager::CanShow(GameAdsConfig::Type type) const {
  return ad_->CanShow(type);
}

bool AdsManager::Show(Callback onFinished, Callback onSkipped, Callback onFailed,
                      GameAdsConfig::Type type) {
  if (showing_) {
    MyLog("Show refused: an advertisement is still showing");
    return false;
  }
  onWatchFinished = std::move(onFinished);
  onWatchSkipped = std::move(onSkipped);
  onWatchFailed = std::move(onFailed);
  // An interstitial counts as watched from the start, a rewarded video once it pays.
  isGetReward = type != GameAdsConfig::Type::RewardAd;
  UnenbleEventSystem();
  timers_.Cancel(inputFallback_);
  inputFallback_ = timers_.Invoke(
      kInputFallbackSeconds, [this] { EnbleEventSystem(); }, this);
  showing_ = ad_->Show(type);
  if (!showing_) MyLog("Show: nothing ready to show");
  return showing_;
}

void AdsManager::VideoRewarded() {
  MyLog("rewarded");
  isGetReward = true;
}

void AdsManager::FinishVideo() {
  // A close with no accepted Show behind it, or a second close of the same one, decides nothing.
  if (!showing_ || outcomePending_) return;
  outcomePending_ = true;
  timers_.Invoke(
      kOutcomeDelaySeconds, [this] { InvokeFinishVideo(); }, this);
}

void AdsManager::InvokeFinishVideo() {
  showing_ = false;
  outcomePending_ = false;
  // A copy: the callback may Show again, which replaces the stored ones while this one runs.
  Callback callback = isGetReward ? onWatchFinished : onWatchSkipped;
  MyLog(isGetReward ? "watched" : "skipped");
  if (callback) callback();
}

void AdsManager::FailedVideo() {
  showing_ = false;
  outcomePending_ = false;
  Callback callback = onWatchFailed;
  MyLog("failed");
  if (callback) callback();
}

void AdsManager::EnbleEventSystem() {
  if (eventSystem_) eventSystem_(true);
}

void AdsManager::UnenbleEventSystem() {
  if (eventSystem_) eventSystem_(false);
}

void AdsManager::MyLog(std::string_view message) const {
  log::Info("AdsManager: " + std::string(message));
}

}  // namespace marivex
