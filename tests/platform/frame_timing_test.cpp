/*
 * Checks the percentiles of recorded frame times, which are picked from the samples by rank and
 * not interpolated.
 */
#include <gtest/gtest.h>

#include "platform/core/frame_timing.h"

namespace marivex {
namespace {

TEST(FrameTimes, NearestRankPercentiles) {
  FrameTimes times;
  EXPECT_EQ(times.Median(), 0.0);
  for (const double ms : {5.0, 1.0, 4.0, 2.0, 3.0}) times.Add(ms);
  EXPECT_EQ(times.Median(), 3.0);
  EXPECT_EQ(times.Percentile(0.0), 1.0);
  EXPECT_EQ(times.Percentile(1.0), 5.0);
  EXPECT_EQ(times.Percentile(0.99), 5.0);
  // Ranks round up: 0.2 * 5 is rank 1, while 0.21 * 5 = 1.05 becomes rank 2.
  EXPECT_EQ(times.Percentile(0.2), 1.0);
  EXPECT_EQ(times.Percentile(0.21), 2.0);
}

TEST(FrameTimes, OneSlowFrameInAHundredIsTheP99) {
  FrameTimes times;
  for (int i = 0; i < 99; ++i) times.Add(2.0);
  times.Add(40.0);
  EXPECT_EQ(times.Median(), 2.0);
  EXPECT_EQ(times.Percentile(0.99), 2.0);
  times.Add(40.0);
  // With 101 samples, 0.99 * 101 = 99.99 becomes rank 100, the first 40.
  EXPECT_EQ(times.Percentile(0.99), 40.0);
}

}  // namespace
}  // namespace marivex
