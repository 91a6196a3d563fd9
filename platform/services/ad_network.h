#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/timers.h"

namespace marivex {

// A desktop has no advertisement SDK, so this is a small simulated network with the surface of
// one: an SDK initialised with an application id, one rewarded-video object, interstitial objects
// made per unit id, loads that complete after a delay, and a full-screen card while one shows.
// Everything runs on the game clock through the frame loop's timers, so events arrive on the main
// thread at the same game time in every replay of a run.

// "on": loads fill at the fill rate; "off": the network never answers a load (nothing is ever
// ready); "fail": every load fails after the load delay.
enum class AdNetworkMode { On, Off, Fail };

// "on", "off" or "fail"; anything else gives nothing.
std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view text);

struct AdNetworkSettings {
  AdNetworkMode mode = AdNetworkMode::On;
  double fillRate = 1.0;          // share of loads that fill, 0 to 1; the rest fail with "No fill"
  float loadDelaySeconds = 1.0f;  // game seconds from a load request to its outcome
  float lengthSeconds = 5.0f;     // game seconds of an advertisement's countdown
};

// Targeting and keywords would go here; the simulated network serves everyone alike.
struct AdRequest {};
class AdRequestBuilder {
 public:
  AdRequest Build() const { return {}; }
};

enum class AdFormat { RewardedVideo, Interstitial };

class AdNetwork;
class FullScreenAd;

// The full-screen card of the advertisement being shown, for the UI to draw and press: a title,
// the countdown of its length and a close button.
class AdCard {
 public:
  static constexpr std::string_view kTitle = "Advertisement";

  AdFormat format() const { return format_; }
  std::string_view title() const { return kTitle; }
  float lengthSeconds() const { return lengthSeconds_; }
  // Game seconds left of the countdown, down to 0.
  float RemainingSeconds() const;
  // The countdown as a display shows it: 5, 4, ... 1, then 0 once it has ended.
  int RemainingWholeSeconds() const;
  bool countdownEnded() const { return RemainingSeconds() <= 0; }

 private:
  friend class AdNetwork;
  AdCard(const Clock& clock, AdFormat format, float lengthSeconds, FullScreenAd& ad)
      : clock_(&clock),
        format_(format),
        lengthSeconds_(lengthSeconds),
        shownAt_(clock.time),
        ad_(&ad) {}

  const Clock* clock_;
  AdFormat format_;
  float lengthSeconds_;  // game seconds
  float shownAt_;        // game time, seconds
  FullScreenAd* ad_;
};

// What both formats share: load, is-loaded, show, and the opening and closed events. Events are
// raised from the frame loop's timers, never from inside the call that caused them.
class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  bool IsLoaded() const { return state_ == State::Loaded; }
  // Shows the loaded advertisement on the network's card. Does nothing (and returns false) when
  // none is loaded or another advertisement is on the screen.
  bool Show();

  Event<> onAdLoaded;
  Event<std::string> onAdFailedToLoad;  // the reason
  Event<> onAdOpening;
  Event<> onAdClosed;

 protected:
  FullScreenAd(AdNetwork& network, AdFormat format);
  ~FullScreenAd();
  void Load(std::string unitId);

  AdNetwork& network_;

 private:
  friend class AdNetwork;
  enum class State { Idle, Loading, Loaded, Showing };

  void FinishLoad();
  virtual void OnShown() {}
  virtual void OnCountdownEnded() {}
  void OnClosed();

  AdFormat format_;
  State state_ = State::Idle;
  std::string unitId_;
  Timers::Id countdownTimer_ = 0;  // while shown: the end of the countdown
};

// The SDK's one rewarded-video object. Watching to the end of the countdown pays the reward;
// closing the card earlier pays nothing.
class RewardedVideoAd : public FullScreenAd {
 public:
  static constexpr std::string_view kRewardType = "Reward";
  static constexpr double kRewardAmount = 1;

  void LoadAd(const AdRequest& request, std::string unitId);

  Event<> onAdStarted;
  Event<std::string, double> onAdRewarded;  // reward type and amount
  // Raised when a tap on the advertisement opens another application; the simulated card has
  // nothing to tap, so it never is.
  Event<> onAdLeavingApplication;

 private:
  friend class AdNetwork;
  explicit RewardedVideoAd(AdNetwork& network) : FullScreenAd(network, AdFormat::RewardedVideo) {}
  void OnShown() override;
  void OnCountdownEnded() override;
};

// An interstitial for one unit id; it may be closed at any moment of its countdown.
class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd(AdNetwork& network, std::string unitId)
      : FullScreenAd(network, AdFormat::Interstitial), adUnitId_(std::move(unitId)) {}
  ~InterstitialAd() = default;

  void LoadAd(const AdRequest& request);

 private:
  std::string adUnitId_;
};

// The network itself. Interstitials made from it must die before it.
class AdNetwork {
 public:
  AdNetwork(const Clock& clock, Timers& timers, AdNetworkSettings settings = {});
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // Loads requested before this fail with "Not initialised".
  void Initialize(std::string appId);
  bool initialized() const { return initialized_; }

  RewardedVideoAd& rewardedVideo() { return *rewardedVideo_; }

  // The card on the screen, or none.
  const AdCard* card() const { return card_ ? &*card_ : nullptr; }
  // The card's close button. Returns false when no card is shown.
  bool PressClose();

  const AdNetworkSettings& settings() const { return settings_; }
  int loadsRequested() const { return loadsRequested_; }

 private:
  friend class FullScreenAd;
  friend class RewardedVideoAd;

  // Whether the next load fills: loads are spread evenly over the fill rate rather than drawn by
  // chance, so the simulated network is the same in every replay.
  bool NextLoadFills();
  bool ShowCard(FullScreenAd& ad);
  void Forget(const FullScreenAd& ad);

  const Clock& clock_;
  Timers& timers_;
  AdNetworkSettings settings_;
  bool initialized_ = false;
  std::string appId_;
  double fillCredit_ = 0.5;  // loads' worth of fill carried over, kept in [0, 1)
  int loadsRequested_ = 0;
  std::optional<AdCard> card_;
  std::unique_ptr<RewardedVideoAd> rewardedVideo_;
};

}  // namespace marivex
