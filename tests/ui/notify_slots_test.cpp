/*
 * Checks the fixed set of slots that notifications share: Take gives the lowest free index or -1,
 * Advance ages the slots, and a slot frees itself after 1.8 s. LookOf turns a slot's age into
 * alpha, scale and rise.
 */
#include <gtest/gtest.h>

#include "ui/notify_slots.h"

namespace marivex {
namespace {

void Age(NotifySlots& slots, float seconds) {
  constexpr float kFrame = 1.0f / 60.0f;
  for (float t = 0; t < seconds - 1e-4f; t += kFrame) slots.Advance(kFrame);
}

TEST(NotifySlots, SeventhNotificationIsDroppedUntilTheFirstEnds) {
  NotifySlots slots;
  for (int i = 0; i < NotifySlots::TEXT_COUNT; ++i) {
    EXPECT_EQ(slots.Take(), i);
    Age(slots, 0.1f);
  }
  EXPECT_EQ(slots.Take(), -1);
  // Slot 0 started 0.6 s ago and ends 1.8 s after its start.
  Age(slots, 1.1f);
  // Slot 0 is 1.7 s old here. After 0.15 s more it is 1.85 s old and free, while slot 1, started
  // 0.1 s later, is at 1.75 s and still used.
  EXPECT_TRUE(slots.used(0));
  EXPECT_EQ(slots.Take(), -1);
  Age(slots, 0.15f);
  EXPECT_FALSE(slots.used(0));
  EXPECT_TRUE(slots.used(1));
  EXPECT_EQ(slots.Take(), 0);
}

TEST(NotifySlots, LookGrowsHoldsThenRisesAndFades) {
  NotifySlots slots;
  ASSERT_EQ(slots.Take(), 0);
  NotifySlots::Look look = slots.LookOf(0);
  EXPECT_FLOAT_EQ(look.alpha, 0.0f);
  EXPECT_FLOAT_EQ(look.scale, 0.3f);
  // The phases are 0.3 s of growing, 1 s of holding and 0.3 s of fading. The rise starts with the
  // fade at 100 units a second and goes on until the slot ends, 0.2 s after the fade.
  slots.Advance(0.3f);
  look = slots.LookOf(0);
  EXPECT_NEAR(look.alpha, 1.0f, 1e-5f);
  EXPECT_NEAR(look.scale, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(look.rise, 0.0f);
  slots.Advance(1.0f + 0.15f);  // halfway through the fade out
  look = slots.LookOf(0);
  EXPECT_NEAR(look.alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(look.rise, 15.0f, 1e-3f);
  slots.Advance(0.3f);  // faded; still rising
  look = slots.LookOf(0);
  EXPECT_FLOAT_EQ(look.alpha, 0.0f);
  EXPECT_NEAR(look.rise, 45.0f, 1e-3f);
  EXPECT_TRUE(slots.AnyUsed());
  slots.Advance(0.06f);
  EXPECT_FALSE(slots.AnyUsed());
}

TEST(NotifySlots, StopAllFreesEverySlotAtOnce) {
  NotifySlots slots;
  slots.Take();
  slots.Take();
  slots.StopAll();
  EXPECT_FALSE(slots.AnyUsed());
  EXPECT_EQ(slots.Take(), 0);
}

}  // namespace
}  // namespace marivex
