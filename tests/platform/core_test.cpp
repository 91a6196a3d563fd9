/*
 * Tests the core layer: multi-handler events, seeded random draws, and the frame loop that drives
 * phases, timers and coroutine routines. The loop tests register handlers or routines that write
 * to local logs or counters, then call Frame by hand with a chosen delta. Results therefore depend
 * on the number and length of the frames passed in, not on real time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "platform/core/rng.h"
#include "platform/core/routine.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Event, HandlersRunInOrderTwiceWhenAddedTwiceAndRemoveOneByOne) {
  Event<int> event;
  std::vector<std::string> calls;
  auto a = [&](int v) { calls.push_back("a" + std::to_string(v)); };
  const auto first = event.Add(a);
  event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Add(a);
  event.Invoke(1);
  // The id names one registration, not the callable: the first a goes and the later one stays
  // behind b, so the next invoke gives b2, a2.
  event.Remove(first);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1", "b2", "a2"}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerRemovedDuringRaiseDoesNotRunAndAddedOneWaits) {
  Event<> event;
  int second = 0, added = 0;
  // Declared ahead of both handlers because the first one captures it by reference, and its value
  // is known only once the second Add returns.
  Event<>::Id secondId = 0;
  event.Add([&] {
    event.Remove(secondId);
    event.Add([&] { ++added; });
  });
  secondId = event.Add([&] { ++second; });
  event.Invoke();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(added, 0);
  // The first handler runs again, so removing an id that is already gone must do no harm. It also
  // adds another handler, which waits in turn, so added is 1 and not 2.
  event.Invoke();
  EXPECT_EQ(added, 1);
}

TEST(Rng, SameSeedSameDrawsAndKnownFirstValues) {
  Rng a(42), b(42), c(43);
  std::vector<int> drawsA, drawsB, drawsC;
  for (int i = 0; i < 50; ++i) {
    drawsA.push_back(a.RangeInt(0, 1000));
    drawsB.push_back(b.RangeInt(0, 1000));
    drawsC.push_back(c.RangeInt(0, 1000));
  }
  EXPECT_EQ(drawsA, drawsB);
  EXPECT_NE(drawsA, drawsC);
  // Pinned so a change of generator or distribution (which would change every replay) is seen.
  Rng pinned(1);
  EXPECT_EQ(pinned.NextU64(), 0xb3f2af6d0fc710c5ull);
}

TEST(Rng, RangesStayInBoundsAndCoverThem) {
  Rng rng(7);
  std::map<int, int> seen;
  for (int i = 0; i < 6000; ++i) {
    const int v = rng.RangeInt(-1, 3);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 3);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 5u);
  // Both ends are included, so -1 to 3 is five values with about 1200 of the 6000 draws each. The
  // fixed seed makes the counts repeat on every run.
  for (const auto& [value, count] : seen) EXPECT_GT(count, 1000) << value;
  EXPECT_EQ(rng.RangeInt(5, 4), 5);  // empty range gives its start
  for (int i = 0; i < 1000; ++i) {
    const float f = rng.Value01();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
}

// The coroutine keeps both parameters as references across its waits, so the log and the clock
// must outlive it. The part before the first co_await runs inside Start.
Routine Steps(std::vector<std::string>& log, const Clock& clock) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("frame " + std::to_string(clock.frameCount));
  co_await WaitSeconds{0.5f};
  log.push_back("after 0.5s at frame " + std::to_string(clock.frameCount));
  co_await EndOfFrame{};
  log.push_back("end of frame " + std::to_string(clock.frameCount));
}

TEST(Routine, RunsToFirstWaitThenOncePerFrameAndWaitsGameSeconds) {
  FrameLoop loop;
  std::vector<std::string> log;
  loop.routines().Start(Steps(log, loop.clock()));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // 40 frames are about 0.67 s, enough to pass the half-second wait.
  for (int i = 0; i < 40; ++i) loop.Frame(kFrame);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "frame 1");
  // 0.5 s after frame 1 (t = 1/60) is reached at t >= 31/60, frame 31.
  EXPECT_EQ(log[2], "after 0.5s at frame 31");
  EXPECT_EQ(log[3], "end of frame 31");
  EXPECT_EQ(loop.routines().Count(), 0u);
}

Routine Tick(std::vector<int>& order, int id) {
  for (;;) {
    order.push_back(id);
    co_await NextFrame{};
  }
}

TEST(Routine, ResumeInStartOrderAndDieWithTheirOwner) {
  FrameLoop loop;
  std::vector<int> order;
  int ownerA = 0, ownerB = 0;
  loop.routines().Start(Tick(order, 1), &ownerA);
  loop.routines().Start(Tick(order, 2), &ownerB);
  loop.Frame(kFrame);
  loop.routines().StopOwner(&ownerA);
  loop.Frame(kFrame);
  // Start itself runs each routine once (1, 2), the first frame resumes both (1, 2), and after the
  // stop only the second is left (2). The owners serve by address alone.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 2}));
}

Routine StopsItself(RoutineScheduler& scheduler, int& after, const void* owner) {
  co_await NextFrame{};
  scheduler.StopOwner(owner);
  ++after;  // still runs to the next suspension, then the frame is destroyed
  co_await NextFrame{};
  ++after;
}

TEST(Routine, StoppingItsOwnOwnerFromInsideIsSafe) {
  FrameLoop loop;
  int after = 0, owner = 0;
  loop.routines().Start(StopsItself(loop.routines(), after, &owner), &owner);
  for (int i = 0; i < 3; ++i) loop.Frame(kFrame);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(loop.routines().Count(), 0u);
}

TEST(FrameLoop, FixedStepsAtFiftyHertzUnderSixtyHertzFrames) {
  FrameLoop loop(0.02f);
  int steps = 0;
  loop.onFixedUpdate.Add([&] { ++steps; });
  for (int i = 0; i < 600; ++i) loop.Frame(kFrame);
  // 600 frames of 1/60 s make 10 s, and 10 / 0.02 = 500. Six frames hold five steps, so some
  // frames run none.
  EXPECT_EQ(steps, 500);
  EXPECT_NEAR(loop.clock().time, 10.0f, 1e-3f);
}

TEST(FrameLoop, PhasesRunInOrderAndLongFramesAreClamped) {
  FrameLoop loop;
  std::vector<std::string> phases;
  loop.onInput.Add([&] { phases.push_back("input"); });
  loop.onFixedUpdate.Add([&] { phases.push_back("fixed"); });
  loop.onUpdate.Add([&] { phases.push_back("update"); });
  loop.onLateUpdate.Add([&] { phases.push_back("late"); });
  loop.onRender.Add([&] { phases.push_back("render"); });
  // A zero delay does not run the callback inside Invoke; it waits for the timer phase of the next
  // frame, between update and late update.
  loop.timers().Invoke(0, [&] { phases.push_back("timer"); });
  loop.Frame(0.02f);
  EXPECT_EQ(phases,
            (std::vector<std::string>{"input", "fixed", "update", "timer", "late", "render"}));
  loop.Frame(5.0f);  // back from the background
  EXPECT_NEAR(loop.clock().deltaTime, 0.2f, 1e-6f);
}

TEST(Timers, DelayedRepeatingAndCancelled) {
  FrameLoop loop;
  int once = 0, repeat = 0, cancelled = 0;
  loop.timers().Invoke(0.2f, [&] { ++once; });
  loop.timers().InvokeRepeating(0.1f, 0.25f, [&] { ++repeat; });
  const auto id = loop.timers().Invoke(0.3f, [&] { ++cancelled; });
  loop.timers().Cancel(id);
  for (int i = 0; i < 60; ++i) loop.Frame(kFrame);  // one second
  EXPECT_EQ(once, 1);
  // The fifth run would be due at 1.1 s, after the last frame.
  EXPECT_EQ(repeat, 4);  // at 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(cancelled, 0);
}

}  // namespace
}  // namespace marivex
