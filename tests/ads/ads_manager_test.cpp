/*
 * Checks how the advertisement manager turns SDK events into one outcome callback, and how it
 * switches input off and back on. The first fixture drives it with a fake implementation: a test
 * calls Show, raises VideoRewarded and FinishVideo by hand, then steps the frame loop until the
 * manager's timers are due. The second fixture runs the same manager on the simulated ad network,
 * where loading, retries and the close button produce those events. In both, time moves only when
 * a test runs frames, so each RunFor places the next check before or after a deadline.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/game_ads_config.h"
#include "platform/core/frame_loop.h"
#include "platform/services/ad_network.h"

namespace marivex {
namespace {

using Type = GameAdsConfig::Type;
constexpr float kFrame = 1.0f / 60.0f;

// An implementation whose readiness the test sets and whose SDK events the test raises.
class FakeVideoAd : public IVideoAd {
 public:
  void Init() override { ++inits; }
  // The MediationTest check comes first so that this type is never used as an index into ready,
  // which has two entries, for RewardAd and Interstitial.
  bool CanShow(Type type) override { return type == Type::MediationTest || ready[int(type)]; }
  bool Show(Type type) override {
    // MediationTest is refused here although CanShow offers it, which gives the tests an offer
    // that ends in a failed show. A successful show uses up the readiness, so a test that shows
    // the same type again must set it first.
    if (type == Type::MediationTest || !ready[int(type)]) return false;
    ready[int(type)] = false;
    return true;
  }
  bool ready[2] = {true, true};
  int inits = 0;
};

// A manager on a fake implementation, with the input switch and the callbacks logged.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    auto fake = std::make_unique<FakeVideoAd>();
    // The raw pointer is taken before the move, because the manager owns the fake from then on. It
    // may be used only while ads_ is alive.
    fake_ = fake.get();
    ads_ = std::make_unique<AdsManager>(loop_.timers(), std::move(fake));
    ads_->SetEventSystem([this](bool on) { input_.push_back(on); });
  }
  // The prefix in who tells apart callbacks from different Show calls, so a log entry such as
  // "revive finished" proves whose callback ran.
  bool Show(Type type, const std::string& who = "") {
    return ads_->Show([this, who] { calls_.push_back(who + "finished"); },
                      [this, who] { calls_.push_back(who + "skipped"); },
                      [this, who] { calls_.push_back(who + "failed"); }, type);
  }
  void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame; truncation alone could lose one when the float
    // quotient lands just below a whole number. 0.3 s gives 18 frames and 0.15 s gives 9.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) loop_.Frame(kFrame);
  }

  // Declared before ads_ and so destroyed after it, which keeps the timers alive for as long as
  // the manager that was given them.
  FrameLoop loop_;
  FakeVideoAd* fake_ = nullptr;
  std::unique_ptr<AdsManager> ads_;
  std::vector<bool> input_;
  std::vector<std::string> calls_;
};

// The cases share one manager, so each also shows that the previous advertisement left nothing
// behind. The checks bracket the half second: 18 + 9 frames after the close is 0.45 s with no
// callback, and 6 more make 0.55 s with exactly one. A reward 0.3 s after the close still counts,
// because the outcome is decided when the delay ends and not at the close.
TEST_F(AdsManagerTest, TheOutcomeComesHalfASecondAfterTheCloseAndDependsOnTheReward) {
  struct Case {
    const char* what;
    Type type;
    bool rewardBeforeClose;
    bool rewardAfterClose;  // 0.3 s after it
    const char* outcome;
  };
  const Case cases[] = {
      {"rewarded video watched", Type::RewardAd, true, false, "finished"},
      {"rewarded video closed early", Type::RewardAd, false, false, "skipped"},
      {"reward arriving after the close", Type::RewardAd, false, true, "finished"},
      {"interstitial closed at once", Type::Interstitial, false, false, "finished"},
  };
  for (const Case& c : cases) {
    calls_.clear();
    // The previous Show of this type cleared the flag, and without it Show would return false.
    fake_->ready[int(c.type)] = true;
    ASSERT_TRUE(Show(c.type)) << c.what;
    EXPECT_TRUE(ads_->showing());
    RunFor(1.0f);
    if (c.rewardBeforeClose) ads_->VideoRewarded();
    ads_->FinishVideo();
    RunFor(0.3f);
    if (c.rewardAfterClose) ads_->VideoRewarded();
    RunFor(0.15f);
    EXPECT_TRUE(calls_.empty()) << c.what << ": not before 0.5 s";
    RunFor(0.1f);
    EXPECT_EQ(calls_, std::vector<std::string>{c.outcome}) << c.what;
    EXPECT_FALSE(ads_->showing());
    ads_->VideoRewarded();  // a reward after the outcome changes nothing
    ads_->FinishVideo();    // nor does a stray close
    RunFor(1.0f);
    EXPECT_EQ(calls_.size(), 1u) << c.what;
  }
}

TEST_F(AdsManagerTest, InputGoesOffAtShowAndBackWhenOpenedOrAfterThreeSeconds) {
  ASSERT_TRUE(Show(Type::RewardAd));
  EXPECT_EQ(input_, std::vector<bool>{false});
  ads_->EnbleEventSystem();  // opened
  EXPECT_EQ(input_, (std::vector<bool>{false, true}));

  input_.clear();
  fake_->ready[int(Type::RewardAd)] = false;
  ads_->FinishVideo();
  // Lets the first advertisement's outcome pass, so that the next Show fails because nothing is
  // ready and not because one is still showing.
  RunFor(0.6f);
  calls_.clear();
  EXPECT_FALSE(Show(Type::RewardAd)) << "nothing is ready";
  // The checks fall 2.9 s and 3.1 s after the failed Show. Three seconds from the first Show end
  // inside this wait, about 2.4 s in, so the single false also shows that the earlier
  // advertisement adds no second switch-on once input came back at its opening.
  RunFor(2.9f);
  EXPECT_EQ(input_, std::vector<bool>{false});
  RunFor(0.2f);
  EXPECT_EQ(input_, (std::vector<bool>{false, true})) << "back after 3 s";
  RunFor(5.0f);
  EXPECT_TRUE(calls_.empty()) << "an advertisement that never showed calls nothing";
  EXPECT_FALSE(ads_->showing());
}

TEST_F(AdsManagerTest, ASecondShowWhileOneIsShowingIsRefusedAndTheFirstKeepsItsCallbacks) {
  ASSERT_TRUE(Show(Type::RewardAd, "revive "));
  EXPECT_FALSE(Show(Type::Interstitial, "restart ")) << "while on the screen";
  EXPECT_TRUE(fake_->ready[int(Type::Interstitial)]) << "the refused one was not shown";
  ads_->VideoRewarded();
  ads_->FinishVideo();
  // 0.2 s after the close the outcome is still pending, so the manager counts as busy although the
  // video is gone. The further 0.4 s pass the half-second mark and free it.
  RunFor(0.2f);
  EXPECT_FALSE(Show(Type::Interstitial, "restart ")) << "while its outcome is pending";
  RunFor(0.4f);
  EXPECT_EQ(calls_, std::vector<std::string>{"revive finished"});
  // Less than three seconds have passed since the accepted Show, so its own switch-on is not due
  // yet and the one false is the whole log.
  EXPECT_EQ(input_, std::vector<bool>{false}) << "a refused Show leaves input alone";

  EXPECT_TRUE(Show(Type::Interstitial, "restart ")) << "accepted once the first is over";
  ads_->FinishVideo();
  RunFor(0.6f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"revive finished", "restart finished"}));
}

// The inner Show is accepted only if the manager has stopped showing before it runs the callback.
// The manager must also not clear the new callbacks after the old one returns, or "second
// finished" would be missing.
TEST_F(AdsManagerTest, ACallbackMayShowTheNextAdvertisement) {
  ASSERT_TRUE(ads_->Show(
      [this] {
        calls_.push_back("first");
        EXPECT_TRUE(Show(Type::Interstitial, "second "));
      },
      {}, {}, Type::RewardAd));
  ads_->VideoRewarded();
  ads_->FinishVideo();
  RunFor(0.6f);
  // Closes the interstitial that the callback started; it needs no reward to count as finished.
  ads_->FinishVideo();
  RunFor(0.6f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second finished"}));
}

// Input goes off even for a Show that puts nothing on the screen, so the three-second switch-on is
// what brings it back here; 4 s is enough to see it.
TEST_F(AdsManagerTest, TheMediationTestIsAlwaysOfferedAndShowsNothing) {
  EXPECT_TRUE(ads_->CanShow(Type::MediationTest));
  EXPECT_FALSE(Show(Type::MediationTest));
  EXPECT_FALSE(ads_->showing());
  RunFor(4.0f);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(input_, (std::vector<bool>{false, true}));
}

// Closing without a reward leads to the skipped outcome, whose callback is empty. Calling an empty
// std::function throws, so the manager has to test it first.
TEST_F(AdsManagerTest, EmptyCallbacksAreSkippedAndTheInstanceLivesWithTheManager) {
  EXPECT_EQ(AdsManager::Instance(), ads_.get());
  ASSERT_TRUE(ads_->Show({}, {}, {}, Type::RewardAd));
  ads_->FinishVideo();
  RunFor(0.6f);
  EXPECT_FALSE(ads_->showing());
  ads_.reset();
  EXPECT_EQ(AdsManager::Instance(), nullptr);
}

// The manager on the simulated network, as the game runs it: cards pressed, outcomes on the clock.
class AdsOnNetworkTest : public ::testing::Test {
 protected:
  void Make(AdNetworkSettings settings) {
    // The manager is given a reference to the network, so it has to go before network_ is replaced
    // below. The member order gives the same sequence at teardown.
    ads_.reset();
    network_ = std::make_unique<AdNetwork>(loop_.clock(), loop_.timers(), settings);
    ads_ = std::make_unique<AdsManager>(loop_.timers(), *network_, config_);
    ads_->Init();
  }
  bool Show(Type type) {
    return ads_->Show([this] { calls_.push_back("finished"); },
                      [this] { calls_.push_back("skipped"); }, {}, type);
  }
  void RunFor(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) loop_.Frame(kFrame);
  }

  FrameLoop loop_;
  GameAdsConfig config_{nullptr, {"app", "unit-r", "unit-i"}};
  std::unique_ptr<AdNetwork> network_;
  std::unique_ptr<AdsManager> ads_;
  std::vector<std::string> calls_;
};

TEST_F(AdsOnNetworkTest, AReviveVideoWatchedToTheEndFinishesAndTheNextIsLoaded) {
  Make({});
  EXPECT_FALSE(ads_->CanShow(Type::RewardAd)) << "loading";
  RunFor(1.1f);
  ASSERT_TRUE(ads_->CanShow(Type::RewardAd));
  ASSERT_TRUE(ads_->CanShow(Type::Interstitial));
  ASSERT_TRUE(Show(Type::RewardAd));
  RunFor(5.1f);
  ASSERT_NE(network_->card(), nullptr);
  network_->PressClose();
  RunFor(0.4f);
  EXPECT_TRUE(calls_.empty());
  RunFor(0.2f);
  EXPECT_EQ(calls_, std::vector<std::string>{"finished"});
  RunFor(1.0f);
  EXPECT_TRUE(ads_->CanShow(Type::RewardAd)) << "requested again after the close";
}

TEST_F(AdsOnNetworkTest, ACardClosedEarlyIsASkipForAVideoAndAWatchForAnInterstitial) {
  Make({});
  RunFor(1.1f);
  ASSERT_TRUE(Show(Type::RewardAd));
  RunFor(2.0f);
  network_->PressClose();
  // The second Show would be refused while the first outcome is pending, so the half second has to
  // pass first.
  RunFor(0.6f);
  ASSERT_TRUE(Show(Type::Interstitial));
  RunFor(0.5f);
  network_->PressClose();
  RunFor(0.6f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"skipped", "finished"}));
}

TEST_F(AdsOnNetworkTest, TheMediationTestIsOfferedButTheNetworkShowsNoCard) {
  Make({});
  RunFor(1.1f);
  EXPECT_TRUE(ads_->CanShow(Type::MediationTest));
  EXPECT_FALSE(Show(Type::MediationTest));
  EXPECT_EQ(network_->card(), nullptr);
  EXPECT_TRUE(Show(Type::RewardAd)) << "nothing was left showing";
}

// The counts are read at about 1.1, 11.1, 21.1 and 32.1 s. The 10 s delay after the first failure
// ends before the second reading, while the doubled delay of 20 s ends only before the last, so
// the totals go 2, 4, 4, 6 with one load of each kind per round.
TEST_F(AdsOnNetworkTest, FailedLoadsAreRetriedAfterAGrowingDelayAndOffNeverOffers) {
  Make({AdNetworkMode::Fail, 1.0, 1.0f, 5.0f});
  RunFor(1.1f);
  EXPECT_FALSE(ads_->CanShow(Type::RewardAd));
  EXPECT_FALSE(Show(Type::RewardAd));
  EXPECT_EQ(network_->loadsRequested(), 2) << "one of each kind";
  RunFor(10.0f);
  EXPECT_EQ(network_->loadsRequested(), 4) << "retried after 10 s";
  RunFor(10.0f);
  EXPECT_EQ(network_->loadsRequested(), 4) << "the next retry waits 20 s";
  RunFor(11.0f);
  EXPECT_EQ(network_->loadsRequested(), 6);
  EXPECT_TRUE(calls_.empty());

  Make({AdNetworkMode::Off, 1.0, 1.0f, 5.0f});
  RunFor(30.0f);
  EXPECT_FALSE(ads_->CanShow(Type::RewardAd));
  EXPECT_FALSE(ads_->CanShow(Type::Interstitial));
}

TEST_F(AdsOnNetworkTest, ALoadThatDidNotFillIsTriedAgainAndThenOffered) {
  Make({AdNetworkMode::On, 0.5, 1.0f, 5.0f});
  RunFor(1.1f);
  // Of the first two loads one filled; the other is retried after 10 s and fills.
  EXPECT_NE(ads_->CanShow(Type::RewardAd), ads_->CanShow(Type::Interstitial));
  RunFor(11.0f);
  EXPECT_TRUE(ads_->CanShow(Type::RewardAd));
  EXPECT_TRUE(ads_->CanShow(Type::Interstitial));
}

}  // namespace
}  // namespace marivex
