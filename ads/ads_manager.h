#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ads/game_ads_config.h"
#include "platform/core/timers.h"

namespace marivex {

class AdNetwork;

// An advertisement implementation as the game sees it. The implementation reports to the
// AdsManager that owns it: opened (EnbleEventSystem), rewarded (VideoRewarded) and closed
// (FinishVideo).
class IVideoAd {
 public:
  virtual ~IVideoAd() = default;
  virtual void Init() = 0;
  virtual bool CanShow(GameAdsConfig::Type type) = 0;
  // Shows an advertisement of that kind if one is ready; returns whether one started.
  virtual bool Show(GameAdsConfig::Type type) = 0;
};

// The game's face of advertisements: whether one of a kind is ready, and showing one with three
// callbacks. Screen input is off from Show until the advertisement opens (3 s at the latest);
// half a second after it closes, exactly one of "finished" (a rewarded video that paid, or any
// interstitial) and "skipped" (a rewarded video closed before its reward) is called.
//
// While an advertisement is showing (from an accepted Show until its callback has run) a further
// Show is refused and none of its callbacks will run: taking it would drop the first caller's
// callbacks, and with them a revive or a reward the player has already watched for.
class AdsManager {
 public:
  using Callback = std::function<void()>;
  using EventSystemSwitch = std::function<void(bool enabled)>;

  static constexpr float kInputFallbackSeconds = 3.0f;  // game seconds until input is on again
  static constexpr float kOutcomeDelaySeconds =
      0.5f;  // game seconds from the close to the callback

  // Plays advertisements of the simulated network. `timers`, `network` and `config` must outlive
  // the manager.
  AdsManager(Timers& timers, AdNetwork& network, const GameAdsConfig& config);
  // Plays advertisements of `ad`.
  AdsManager(Timers& timers, std::unique_ptr<IVideoAd> ad);
  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  static AdsManager* Instance() { return instance_; }

  // The screen manager's input switch (UIManager.SetEventSystem); none until the screens wire it.
  void SetEventSystem(EventSystemSwitch eventSystem) { eventSystem_ = std::move(eventSystem); }

  // Starts the implementation (and with it the first loads). Call once.
  void Init();
  bool CanShow(GameAdsConfig::Type type) const;
  // Callers test CanShow first. An advertisement that is not ready shows nothing and no callback
  // follows (input still comes back after 3 s). Returns whether the advertisement started.
  bool Show(Callback onFinished, Callback onSkipped, Callback onFailed, GameAdsConfig::Type type);

  // Reports of the implementation.
  void VideoRewarded();
  void FinishVideo();
  void FailedVideo();
  void EnbleEventSystem();
  void UnenbleEventSystem();
  void PoeningAd() { EnbleEventSystem(); }

  // From an accepted Show until its callback has run.
  bool showing() const { return showing_; }
  IVideoAd& ad() { return *ad_; }

 private:
  void InvokeFinishVideo();
  void MyLog(std::string_view message) const;

  static AdsManager* instance_;

  Timers& timers_;
  std::unique_ptr<IVideoAd> ad_;
  EventSystemSwitch eventSystem_;
  Callback onWatchFinished;
  Callback onWatchSkipped;
  Callback onWatchFailed;
  bool isGetReward = false;
  bool showing_ = false;
  bool outcomePending_ = false;
  Timers::Id inputFallback_ = 0;
};

}  // namespace marivex
