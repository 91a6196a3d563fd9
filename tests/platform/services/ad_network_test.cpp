#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/services/ad_network.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A frame loop, a network on its clock, and a log of every event with the game time it came at.
class AdNetworkTest : public ::testing::Test {
 protected:
  void Make(AdNetworkSettings settings = {}) {
    interstitial_.reset();
    network_ = std::make_unique<AdNetwork>(loop_.clock(), loop_.timers(), settings);
    network_->Initialize("app-id");
    Watch(network_->rewardedVideo(), "rewarded");
    RewardedVideoAd& video = network_->rewardedVideo();
    video.onAdStarted.Add([this] { Note("rewarded started"); });
    video.onAdRewarded.Add([this](std::string type, double amount) {
      Note("rewarded paid " + type + " " + std::to_string(static_cast<int>(amount)));
    });
    interstitial_ = std::make_unique<InterstitialAd>(*network_, "unit-i");
    Watch(*interstitial_, "interstitial");
  }
  void Watch(FullScreenAd& ad, std::string name) {
    ad.onAdLoaded.Add([this, name] { Note(name + " loaded"); });
    ad.onAdFailedToLoad.Add([this, name](std::string why) { Note(name + " failed " + why); });
    ad.onAdOpening.Add([this, name] { Note(name + " opening"); });
    ad.onAdClosed.Add([this, name] { Note(name + " closed"); });
  }
  void Note(const std::string& what) { events_.push_back(what); }
  void RunFor(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) loop_.Frame(kFrame);
  }
  void LoadRewarded() { network_->rewardedVideo().LoadAd(AdRequestBuilder().Build(), "unit-r"); }

  FrameLoop loop_;
  std::unique_ptr<AdNetwork> network_;
  std::unique_ptr<InterstitialAd> interstitial_;
  std::vector<std::string> events_;
};

TEST_F(AdNetworkTest, ARewardedVideoWatchedToTheEndPaysWhenItsCountdownEnds) {
  Make();
  RewardedVideoAd& video = network_->rewardedVideo();
  LoadRewarded();
  RunFor(0.9f);
  EXPECT_FALSE(video.IsLoaded()) << "a load takes its delay of game time";
  RunFor(0.2f);
  ASSERT_TRUE(video.IsLoaded());
  ASSERT_TRUE(video.Show());
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded loaded"}))
      << "no event comes from inside Show";

  const AdCard* card = network_->card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->title(), "Advertisement");
  EXPECT_EQ(card->format(), AdFormat::RewardedVideo);
  EXPECT_EQ(card->RemainingWholeSeconds(), 5);
  RunFor(2.5f);
  EXPECT_EQ(card->RemainingWholeSeconds(), 3);
  EXPECT_EQ(events_.size(), 3u) << "opening and started, not yet paid";
  RunFor(2.6f);
  EXPECT_EQ(card->RemainingWholeSeconds(), 0);
  EXPECT_TRUE(card->countdownEnded());
  ASSERT_NE(network_->card(), nullptr) << "the card waits for its close button";

  EXPECT_TRUE(network_->PressClose());
  EXPECT_EQ(network_->card(), nullptr);
  RunFor(kFrame);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"rewarded loaded", "rewarded opening", "rewarded started",
                                      "rewarded paid Reward 1", "rewarded closed"}));
  EXPECT_FALSE(video.IsLoaded()) << "a shown advertisement must be loaded anew";
  EXPECT_FALSE(network_->PressClose());
}

TEST_F(AdNetworkTest, ClosingARewardedVideoEarlyPaysNothingAndAnInterstitialClosesAnyTime) {
  Make();
  LoadRewarded();
  interstitial_->LoadAd(AdRequestBuilder().Build());
  RunFor(1.1f);
  ASSERT_TRUE(network_->rewardedVideo().Show());
  RunFor(4.9f);
  network_->PressClose();
  RunFor(3.0f);
  ASSERT_TRUE(interstitial_->Show());
  EXPECT_EQ(network_->card()->format(), AdFormat::Interstitial);
  network_->PressClose();
  RunFor(kFrame);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"rewarded loaded", "interstitial loaded", "rewarded opening",
                                      "rewarded started", "rewarded closed", "interstitial opening",
                                      "interstitial closed"}));
}

TEST_F(AdNetworkTest, OneCardAtATimeAndNothingShowsWithoutALoad) {
  Make();
  EXPECT_FALSE(network_->rewardedVideo().Show()) << "nothing loaded yet";
  LoadRewarded();
  interstitial_->LoadAd({});
  RunFor(1.1f);
  ASSERT_TRUE(interstitial_->Show());
  EXPECT_FALSE(network_->rewardedVideo().Show()) << "the screen is taken";
  EXPECT_TRUE(network_->rewardedVideo().IsLoaded()) << "the refused one stays ready";
  EXPECT_EQ(network_->card()->format(), AdFormat::Interstitial);
}

TEST_F(AdNetworkTest, LoadOutcomesFollowTheModeAndTheFillRate) {
  struct Case {
    const char* what;
    AdNetworkSettings settings;
    bool initialise;
    std::vector<std::string> expected;  // four loads in a row
  };
  const std::string loaded = "rewarded loaded";
  const Case cases[] = {
      {"always fills", {}, true, {loaded, loaded, loaded, loaded}},
      {"fails",
       {AdNetworkMode::Fail, 1.0, 1.0f, 5.0f},
       true,
       std::vector<std::string>(4, "rewarded failed Network error")},
      {"half fill",
       {AdNetworkMode::On, 0.5, 1.0f, 5.0f},
       true,
       {loaded, "rewarded failed No fill", loaded, "rewarded failed No fill"}},
      {"no fill",
       {AdNetworkMode::On, 0.0, 1.0f, 5.0f},
       true,
       std::vector<std::string>(4, "rewarded failed No fill")},
      {"not initialised",
       {},
       false,
       std::vector<std::string>(4, "rewarded failed Not initialised")},
      {"off answers nothing", {AdNetworkMode::Off, 1.0, 1.0f, 5.0f}, true, {}},
  };
  for (const Case& c : cases) {
    events_.clear();
    network_.reset();
    interstitial_.reset();
    network_ = std::make_unique<AdNetwork>(loop_.clock(), loop_.timers(), c.settings);
    if (c.initialise) network_->Initialize("app");
    Watch(network_->rewardedVideo(), "rewarded");
    for (int i = 0; i < 4; ++i) {
      LoadRewarded();
      RunFor(1.1f);
      if (network_->rewardedVideo().Show()) network_->PressClose();
      RunFor(kFrame);
      std::erase_if(events_, [](const std::string& e) {
        return e.find("loaded") == std::string::npos && e.find("failed") == std::string::npos;
      });
    }
    EXPECT_EQ(events_, c.expected) << c.what;
    // A load that is never answered holds the object: later loads are ignored.
    EXPECT_EQ(network_->loadsRequested(), c.settings.mode == AdNetworkMode::Off ? 1 : 4) << c.what;
  }
}

TEST_F(AdNetworkTest, TheSameStepsGiveTheSameEventsAtTheSameGameTimes) {
  auto play = [this] {
    FrameLoop loop;
    AdNetwork network(loop.clock(), loop.timers(), {AdNetworkMode::On, 0.5, 0.75f, 3.0f});
    network.Initialize("app");
    std::vector<std::string> log;
    RewardedVideoAd& video = network.rewardedVideo();
    auto stamp = [&](const char* what) { log.push_back(what + std::to_string(loop.clock().time)); };
    video.onAdLoaded.Add([&] { stamp("loaded@"); });
    video.onAdFailedToLoad.Add([&](std::string) { stamp("failed@"); });
    video.onAdRewarded.Add([&](std::string, double) { stamp("paid@"); });
    video.onAdClosed.Add([&] { stamp("closed@"); });
    for (int frame = 0; frame < 60 * 30; ++frame) {
      if (!video.IsLoaded() && network.card() == nullptr) video.LoadAd({}, "u");
      if (video.IsLoaded()) video.Show();
      if (network.card() && network.card()->countdownEnded()) network.PressClose();
      loop.Frame(kFrame);
    }
    return log;
  };
  const std::vector<std::string> first = play();
  EXPECT_GE(first.size(), 8u);
  EXPECT_EQ(first, play());
}

TEST_F(AdNetworkTest, AnInterstitialDestroyedOnTheScreenTakesItsCardAndEventsWithIt) {
  Make();
  interstitial_->LoadAd({});
  RunFor(1.1f);
  ASSERT_TRUE(interstitial_->Show());
  interstitial_.reset();
  EXPECT_EQ(network_->card(), nullptr);
  RunFor(1.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"interstitial loaded"}));
}

TEST(AdNetworkMode, ParsesTheThreeSettingWords) {
  EXPECT_EQ(ParseAdNetworkMode("on"), AdNetworkMode::On);
  EXPECT_EQ(ParseAdNetworkMode("off"), AdNetworkMode::Off);
  EXPECT_EQ(ParseAdNetworkMode("fail"), AdNetworkMode::Fail);
  EXPECT_EQ(ParseAdNetworkMode("On"), std::nullopt);
  EXPECT_EQ(ParseAdNetworkMode(""), std::nullopt);
}

}  // namespace
}  // namespace marivex
