/*
 * Steps GameOverFlow through simulated frames and checks when it collects, pays, revives and
 * restarts. The callbacks in Rig stand in for the rest of the game: they count what the flow asks
 * for and note the time of a restart. Show must come first; a test then taps or reports an
 * advertisement's outcome between calls to Run. The static helpers for coins and interstitials are
 * checked without a Rig.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/game_over_flow.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kCoinStart{0.0f, 0.0f};
const glm::vec2 kCounter{260.0f, 540.0f};

// The callbacks capture this, so a Rig must stay where it was built: the flow of a copy would
// still write to the first one's counters. restartAt is -1 until a restart.
struct Rig {
  std::vector<std::pair<int, int>> payments;
  int restarts = 0;
  int revives = 0;
  bool adShowing = false;
  float restartAt = -1.0f;
  GameOverFlow flow{
      GameOverFlow::Actions{[this](int32_t a, int32_t b) { payments.emplace_back(a, b); },
                            [this] {
                              ++restarts;
                              restartAt = flow.now();
                            },
                            [this] { ++revives; },
                            {},
                            [this] { return adShowing; }}};

  void Show(int32_t score, int32_t lives) { flow.Show(score, lives, kCoinStart, kCounter); }
  void Run(float seconds) {
    // The 1e-4 margin keeps rounding in the summed t from adding a frame: Run(0.1f) gives 6
    // updates, as t is then about 0.1 and no longer below 0.0999.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) flow.Update(kFrame);
  }
  int Coins() const {
    int sum = 0;
    // Each half of a pair is converted on its own: (250, 0) and (0, 250) make 2 + 2 = 4 coins,
    // where a sum of 500 would give 5.
    for (const auto& [a, b] : payments)
      sum += GameOverFlow::CoinsFor(a) + GameOverFlow::CoinsFor(b);
    return sum;
  }
};

TEST(GameOverFlow, CoinsAreWholeHundredsOfPoints) {
  EXPECT_EQ(GameOverFlow::CoinsFor(0), 0);
  EXPECT_EQ(GameOverFlow::CoinsFor(99), 0);
  EXPECT_EQ(GameOverFlow::CoinsFor(100), 1);
  EXPECT_EQ(GameOverFlow::CoinsFor(250), 2);
  EXPECT_EQ(GameOverFlow::CoinsFor(-5), 0);
}

// A score below 100 earns nothing: the restart comes at the first trigger, with no coin flying.
TEST(GameOverFlow, ScoreBelowHundredRestartsAtFirstTrigger) {
  struct Case {
    const char* name;
    int32_t lives;
    bool tap;
    float expectRestartBy;
  };
  // A tap restarts at once, a lost last life after 1 s and the countdown after 15 s; the extra
  // frames allow for the step in which the flow notices.
  for (const Case& c : {Case{"tap", 2, true, 0.0f}, Case{"no life left", 0, false, 1.0f + kFrame},
                        Case{"countdown end", 2, false, 15.0f + 2 * kFrame}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Show(99, c.lives);
    if (c.tap) rig.flow.TapRestart();
    rig.Run(c.expectRestartBy + 3 * kFrame);
    EXPECT_EQ(rig.restarts, 1);
    EXPECT_TRUE(rig.payments.empty());
    EXPECT_FALSE(rig.flow.coin().visible);
    EXPECT_NEAR(rig.restartAt, c.expectRestartBy, 2 * kFrame);
    rig.Run(3.0f);
    EXPECT_EQ(rig.restarts, 1);
  }
}

TEST(GameOverFlow, CountdownEndsAfterFifteenSecondsThenTheCoinFlies) {
  Rig rig;
  rig.Show(250, 2);
  EXPECT_FLOAT_EQ(rig.flow.ringFill(), 1.0f);
  // Half of the 15 s leaves half the ring. The next runs stop at 14.9 s and 15.1 s, on either side
  // of the end.
  rig.Run(7.5f);
  EXPECT_NEAR(rig.flow.ringFill(), 0.5f, 0.01f);
  rig.Run(7.4f);
  EXPECT_FALSE(rig.flow.collecting());
  rig.Run(0.2f);
  EXPECT_TRUE(rig.flow.collecting());
  EXPECT_TRUE(rig.flow.coin().visible);
  EXPECT_FALSE(rig.flow.bonusApplies());
  rig.Run(3.0f);
  ASSERT_EQ(rig.payments.size(), 1u);
  EXPECT_EQ(rig.payments[0], std::make_pair(250, 0));
  EXPECT_EQ(rig.Coins(), 2);
  EXPECT_EQ(rig.restarts, 1);
  EXPECT_NEAR(rig.restartAt, rig.flow.coin().landedAt + 1.0f, 2 * kFrame);
  EXPECT_FALSE(rig.flow.bonus().visible);
}

TEST(GameOverFlow, CoinGrowsToTwiceThenShrinksBackOnItsWay) {
  Rig rig;
  rig.Show(500, 1);
  rig.flow.TapRestart();
  float largest = 0.0f;
  while (!rig.flow.coin().arrived) {
    rig.flow.Update(kFrame);
    largest = std::max(largest, rig.flow.coin().scale);
    // Bounds the loop by the flow's own clock, so a coin that never arrives fails the test instead
    // of hanging it.
    ASSERT_LT(rig.flow.now(), 5.0f);
  }
  EXPECT_GT(largest, 2.0f);
  EXPECT_LT(largest, 2.2f);
  EXPECT_FLOAT_EQ(rig.flow.coin().scale, 1.0f);
}

TEST(GameOverFlow, LastLifeLostPaysTheBonusCoinToo) {
  Rig rig;
  rig.Show(250, 0);
  // With no life left, collection starts by itself between 0.9 s and 1.05 s. The bonus coin sets
  // off later, by 1.3 s, and the restart waits for its landing too.
  rig.Run(0.9f);
  EXPECT_FALSE(rig.flow.collecting());
  rig.Run(0.15f);
  ASSERT_TRUE(rig.flow.collecting());
  EXPECT_FALSE(rig.flow.bonus().visible);
  rig.Run(0.25f);
  EXPECT_TRUE(rig.flow.bonus().visible);
  rig.Run(4.0f);
  ASSERT_EQ(rig.payments.size(), 2u);
  EXPECT_EQ(rig.payments[1], std::make_pair(0, 250));
  EXPECT_EQ(rig.Coins(), 4);
  EXPECT_EQ(rig.restarts, 1);
  EXPECT_GT(rig.restartAt, rig.flow.bonus().landedAt + 1.0f - kFrame);
}

TEST(GameOverFlow, TappingRestartTwiceCollectsOnce) {
  Rig rig;
  rig.Show(300, 2);
  rig.flow.TapRestart();
  rig.Run(0.1f);
  rig.flow.TapRestart();
  rig.Run(4.0f);
  EXPECT_EQ(rig.payments.size(), 1u);
  EXPECT_EQ(rig.restarts, 1);
}

TEST(GameOverFlow, ReviveIsOfferedOnlyWithALifeAndAnAdvertisement) {
  Rig rig;
  rig.Show(300, 0);
  EXPECT_FALSE(rig.flow.CanRevive(true));
  rig.Show(300, 1);
  EXPECT_FALSE(rig.flow.CanRevive(false));
  EXPECT_TRUE(rig.flow.CanRevive(true));
  rig.flow.TapRestart();
  EXPECT_FALSE(rig.flow.CanRevive(true));
}

TEST(GameOverFlow, WatchedReviveRevivesWithoutPaying) {
  Rig rig;
  rig.Show(300, 2);
  ASSERT_TRUE(rig.flow.CanRevive(true));
  rig.flow.ReviveRequested();
  rig.adShowing = true;
  // Six seconds outlast the 3 s that a hold lasts when no advertisement opens, so it is adShowing
  // that keeps the flow waiting here.
  rig.Run(6.0f);
  rig.adShowing = false;
  rig.flow.ReviveWatched();
  EXPECT_EQ(rig.revives, 1);
  EXPECT_TRUE(rig.payments.empty());
  EXPECT_EQ(rig.restarts, 0);
}

// The video plays while frames go on: the countdown, the automatic collection and the restart
// button wait for its outcome, so the ring cannot run out under it.
TEST(GameOverFlow, AdvertisementHoldsTheCountdownAndTheRestartButton) {
  Rig rig;
  rig.Show(300, 1);
  rig.Run(14.0f);
  rig.flow.ReviveRequested();
  rig.adShowing = true;
  rig.Run(10.0f);
  rig.flow.TapRestart();
  EXPECT_FALSE(rig.flow.collecting());
  EXPECT_GT(rig.flow.ringFill(), 0.0f);
  rig.adShowing = false;
  rig.flow.ReviveNotWatched();  // skipped
  EXPECT_FALSE(rig.flow.holding());
  // Held time does not count: 14 s before the video and 1.2 s after it make 15.2 s, just past the
  // end of the countdown.
  rig.Run(1.2f);
  EXPECT_TRUE(rig.flow.collecting());
}

TEST(GameOverFlow, HoldEndsAfterThreeSecondsWhenNoAdvertisementOpened) {
  Rig rig;
  rig.Show(300, 1);
  rig.flow.ReviveRequested();
  rig.Run(2.9f);
  EXPECT_TRUE(rig.flow.holding());
  rig.Run(0.2f);
  EXPECT_FALSE(rig.flow.holding());
}

// The outcome of a video may come late. Once the player has left or the score is paid, a revive
// would bring back a run that is already over.
TEST(GameOverFlow, WatchedArrivingAfterLeavingOrCollectingRevivesNothing) {
  Rig left;
  left.Show(300, 2);
  left.flow.ReviveRequested();
  left.flow.Leave();
  left.flow.ReviveWatched();
  EXPECT_EQ(left.revives, 0);

  Rig paid;
  paid.Show(300, 2);
  paid.flow.TapRestart();
  paid.Run(3.0f);
  paid.flow.ReviveWatched();
  EXPECT_EQ(paid.revives, 0);
  EXPECT_EQ(paid.restarts, 1);
}

TEST(GameOverFlow, InterstitialEveryResurrectionRestarts) {
  struct Case {
    int32_t every;
    std::vector<int32_t> due;  // among restarts 0..9
  };
  // Count 0 is not due although it is a multiple of 3, and an interval of 0 or less gives no
  // interstitial at all.
  for (const Case& c :
       {Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Case{3, {3, 6, 9}}, Case{0, {}}, Case{-2, {}}}) {
    std::vector<int32_t> due;
    for (int32_t count = 0; count < 10; ++count) {
      if (GameOverFlow::InterstitialDue(count, c.every)) due.push_back(count);
    }
    EXPECT_EQ(due, c.due) << "every " << c.every;
  }
}

}  // namespace
}  // namespace marivex
