/*
 * Drives the once-per-second game timer with simulated frames and checks when its registered
 * callbacks run. The fixture's frame loop advances the routines on which TimerManager waits, so no
 * real time passes. Init starts one chain of ticks, and a callback may be added before or after
 * it. The closing test covers day counts and signed spans between moments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "progress/timer_manager.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TimerManagerTest : public ::testing::Test {
 protected:
  void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame. A quotient such as 89.99 for 1.5 seconds would
    // otherwise be cut to 89 frames instead of 90.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) loop_.Frame(kFrame);
  }

  FrameLoop loop_;
  std::unique_ptr<TimerManager> timers_ = std::make_unique<TimerManager>(loop_.routines());
  std::vector<std::string> calls_;
};

TEST_F(TimerManagerTest, CallbacksRunInRegistrationOrderOncePerSecondOfGameTime) {
  timers_->Init();
  RunFor(1.5f);
  EXPECT_EQ(timers_->ticks(), 1) << "a tick with nothing registered does nothing else";
  timers_->AddOnUpdate([this] { calls_.push_back("chest"); });
  timers_->AddOnUpdate([this] { calls_.push_back("wheel"); });
  // Game time reaches about 1.9 seconds here and 2.1 after the next run, which puts the second
  // tick between the two checks.
  RunFor(0.4f);
  EXPECT_TRUE(calls_.empty()) << "not before the next second";
  RunFor(0.2f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"chest", "wheel"}));
  RunFor(1.0f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"chest", "wheel", "chest", "wheel"}));
}

TEST_F(TimerManagerTest, TenSecondsGiveAboutTenTicksAndAStretchedClockStretchesThem) {
  int ticks = 0;
  timers_->AddOnUpdate([&] { ++ticks; });
  timers_->Init();
  RunFor(10.0f);
  // Each tick waits from the frame that ran the last one, so frames may lose a little.
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 10);
  // At half speed, ten more seconds of frames are five of game time. That adds four or five ticks
  // to the earlier nine or ten, hence 13 to 15.
  loop_.clock().timeScale = 0.5f;
  RunFor(10.0f);
  EXPECT_GE(ticks, 13);
  EXPECT_LE(ticks, 15);
}

TEST_F(TimerManagerTest, ACallbackAddedTwiceRunsTwiceAndOneAddedDuringATickWaits) {
  int runs = 0;
  auto count = [&] { ++runs; };
  timers_->AddOnUpdate(count);
  timers_->AddOnUpdate(count);
  timers_->AddOnUpdate([&] {
    // calls_ is empty during the first tick alone, so "late" is registered once. It must not run
    // in the tick that adds it.
    if (calls_.empty()) timers_->AddOnUpdate([&] { calls_.push_back("late"); });
    calls_.push_back("tick");
  });
  timers_->Init();
  RunFor(1.05f);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(calls_, std::vector<std::string>{"tick"});
  RunFor(1.0f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"tick", "tick", "late"}));
}

TEST_F(TimerManagerTest, ASecondChainDoublesTheRateAndTheTicksEndWithTheManager) {
  int ticks = 0;
  timers_->AddOnUpdate([&] { ++ticks; });
  timers_->Init();
  RunFor(0.5f);
  // Starts a second chain half a second after the first. By 3.6 seconds the first has ticked near
  // 1, 2 and 3 and the second near 1.5, 2.5 and 3.5, six in all.
  timers_->UpdateCountdown();
  RunFor(3.1f);
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(TimerManager::Instance(), timers_.get());
  timers_.reset();
  EXPECT_EQ(TimerManager::Instance(), nullptr);
  EXPECT_EQ(loop_.routines().Count(), 0u);
  RunFor(3.0f);
  EXPECT_EQ(ticks, 6);
}

TEST(TimeUtil, WholeLocalDaysSinceTheEpochAndSpansBetweenMoments) {
  using namespace std::chrono;
  // One minute before midnight, so adding two minutes moves the count to the next day.
  const LocalTime start = local_days{2024y / March / 1} + 23h + 59min;
  EXPECT_EQ(TimeUtil::GetTimeSpanDays(start), 19783);
  EXPECT_EQ(TimeUtil::GetTimeSpanDays(start + 2min), 19784);
  // The span is the first moment minus the second, in milliseconds: 90 seconds give 90'000, and
  // swapped arguments make it negative.
  EXPECT_EQ(TimerManager::GetSpan(start + 90s, start), TimeSpan(90'000));
  EXPECT_EQ(TimerManager::GetSpan(start, start + 90s), TimeSpan(-90'000));
}

}  // namespace
}  // namespace marivex
