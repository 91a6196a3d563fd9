/*
 * Moves an advertisement from Idle through Loading and Loaded to Showing, and back to Idle. Load
 * puts FinishLoad on the shared timers, ShowCard fills the network's single card slot and
 * schedules the opening event and the countdown's end, and PressClose empties the slot before the
 * advertisement reports that it closed. Timers carry the advertisement as their owner, so
 * destroying it withdraws its pending callbacks.
 */
#include "platform/services/ad_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marivex {

std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view text) {
  if (text == "on") return AdNetworkMode::On;
  if (text == "off") return AdNetworkMode::Off;
  if (text == "fail") return AdNetworkMode::Fail;
  return std::nullopt;
}

float AdCard::RemainingSeconds() const {
  return std::max(0.0f, lengthSeconds_ - (clock_->time - shownAt_));
}

int AdCard::RemainingWholeSeconds() const {
  // Rounding up keeps 1 on display until the countdown is really over: with a length of 5, 4.2
  // seconds left show as 5 and 0.1 as 1.
  return static_cast<int>(std::ceil(RemainingSeconds()));
}

FullScreenAd::FullScreenAd(AdNetwork& network, AdFormat format)
    : network_(network), format_(format) {}

FullScreenAd::~FullScreenAd() {
  network_.timers_.CancelOwner(this);
  network_.Forget(*this);
}

bool FullScreenAd::Show() {
  return network_.ShowCard(*this);
}

void FullScreenAd::Load(std::string unitId) {
  // One load at a time, and none while one is ready or on the screen, as SDKs do.
  if (state_ != State::Idle) return;
  state_ = State::Loading;
  unitId_ = std::move(unitId);
  ++network_.loadsRequested_;
  if (network_.settings_.mode == AdNetworkMode::Off) return;  // never answered
  network_.timers_.Invoke(
      network_.settings_.loadDelaySeconds, [this] { FinishLoad(); }, this);
}

void FullScreenAd::FinishLoad() {
  if (state_ != State::Loading) return;
  std::string reason;
  // Checked when the delay ends, so Initialize may still run in the meantime. NextLoadFills comes
  // last because it changes the fill credit, which loads failing for another reason must leave
  // alone.
  if (!network_.initialized_) {
    reason = "Not initialised";
  } else if (network_.settings_.mode == AdNetworkMode::Fail) {
    reason = "Network error";
  } else if (!network_.NextLoadFills()) {
    reason = "No fill";
  }
  if (reason.empty()) {
    state_ = State::Loaded;
    onAdLoaded.Invoke();
  } else {
    state_ = State::Idle;
    onAdFailedToLoad.Invoke(std::move(reason));
  }
}

void FullScreenAd::OnClosed() {
  // On an early close the countdown is still pending; left running, it would pay the reward after
  // the card had gone.
  network_.timers_.Cancel(countdownTimer_);
  countdownTimer_ = 0;
  state_ = State::Idle;
  network_.timers_.Invoke(
      0, [this] { onAdClosed.Invoke(); }, this);
}

void RewardedVideoAd::LoadAd(const AdRequest& /*request*/, std::string unitId) {
  Load(std::move(unitId));
}

void RewardedVideoAd::OnShown() {
  onAdStarted.Invoke();
}

void RewardedVideoAd::OnCountdownEnded() {
  onAdRewarded.Invoke(std::string(kRewardType), kRewardAmount);
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
  Load(adUnitId_);
}

AdNetwork::AdNetwork(const Clock& clock, Timers& timers, AdNetworkSettings settings)
    : clock_(clock),
      timers_(timers),
      settings_(settings),
      rewardedVideo_(new RewardedVideoAd(*this)) {}

// rewardedVideo_ is declared last and so destroyed first, while card_, which its destructor
// reaches through Forget, still exists.
AdNetwork::~AdNetwork() = default;

void AdNetwork::Initialize(std::string appId) {
  appId_ = std::move(appId);
  initialized_ = true;
}

bool AdNetwork::NextLoadFills() {
  constexpr double kRounding = 1e-9;  // so that rates such as 0.1 add up to whole loads
  // At a rate of 0.25 the credit goes from 0.5 to 0.75, then reaches 1 and is spent, so loads 2, 6
  // and 10 fill.
  fillCredit_ += std::clamp(settings_.fillRate, 0.0, 1.0);
  if (fillCredit_ < 1.0 - kRounding) return false;
  fillCredit_ = std::max(0.0, fillCredit_ - 1.0);
  return true;
}

bool AdNetwork::ShowCard(FullScreenAd& ad) {
  if (!ad.IsLoaded() || card_) return false;
  ad.state_ = FullScreenAd::State::Showing;
  card_ = AdCard(clock_, ad.format_, settings_.lengthSeconds, ad);
  timers_.Invoke(
      0,
      [&ad] {
        ad.onAdOpening.Invoke();
        ad.OnShown();
      },
      &ad);
  ad.countdownTimer_ = timers_.Invoke(
      settings_.lengthSeconds, [&ad] { ad.OnCountdownEnded(); }, &ad);
  return true;
}

bool AdNetwork::PressClose() {
  if (!card_) return false;
  FullScreenAd& ad = *card_->ad_;
  card_.reset();
  ad.OnClosed();
  return true;
}

void AdNetwork::Forget(const FullScreenAd& ad) {
  if (card_ && card_->ad_ == &ad) card_.reset();
}

}  // namespace marivex
