/*
 * Adapts the game's ad layer to the interface the screens use, translating the kind of
 * advertisement and forwarding each call unchanged otherwise.
 */
#pragma once

#include "ads/ads_manager.h"
#include "ui/ad_playback.h"

namespace marivex {

// The screens' advertisements played by the game's ad layer.
class AdsManagerPlayback : public AdPlayback {
 public:
  // Only a reference is kept, so `ads` must outlive this object.
  explicit AdsManagerPlayback(AdsManager& ads) : ads_(ads) {}

  bool CanShow(Kind kind) override { return ads_.CanShow(TypeOf(kind)); }
  void Show(Callback onFinished, Callback onSkipped, Callback onFailed, Kind kind) override {
    ads_.Show(std::move(onFinished), std::move(onSkipped), std::move(onFailed), TypeOf(kind));
  }
  bool IsShowing() const override { return ads_.showing(); }

 private:
  // Anything other than RewardAd maps to Interstitial.
  static GameAdsConfig::Type TypeOf(Kind kind) {
    return kind == Kind::RewardAd ? GameAdsConfig::Type::RewardAd
                                  : GameAdsConfig::Type::Interstitial;
  }

  AdsManager& ads_;
};

}  // namespace marivex
