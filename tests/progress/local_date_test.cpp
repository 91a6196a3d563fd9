/*
 * Checks the conversion between local times and their month/day/year text in both directions. The
 * tests build moments with At, format them and parse the result back, and the parser must also
 * refuse near misses. Text carries whole seconds, so a moment with a fraction comes back slightly
 * earlier.
 */
#include "progress/local_date.h"

#include <gtest/gtest.h>

#include <chrono>

namespace marivex {
namespace {

LocalTime At(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  return std::chrono::local_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
         std::chrono::minutes{minute} + std::chrono::seconds{second};
}

TEST(LocalDateTest, FormatsTwoDigitFieldsOnA24HourClock) {
  EXPECT_EQ(FormatLocalDate(At(2018, 8, 18, 7, 22, 16)), "08/18/2018 07:22:16");
  EXPECT_EQ(FormatLocalDate(At(2024, 12, 31, 23, 59, 59)), "12/31/2024 23:59:59");
  // The 999 milliseconds are dropped, not rounded up to 00:00:01.
  EXPECT_EQ(FormatLocalDate(At(2024, 1, 1, 0, 0, 0) + std::chrono::milliseconds{999}),
            "01/01/2024 00:00:00");
}

TEST(LocalDateTest, ParsesWhatItFormats) {
  // 2024 is a leap year, so February 29 must survive the trip.
  for (const LocalTime time :
       {At(2018, 8, 18, 7, 22, 16), At(2024, 2, 29, 0, 0, 0), At(1999, 12, 31, 23, 59, 59)}) {
    const std::optional<LocalTime> parsed = ParseLocalDate(FormatLocalDate(time));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, time);
  }
}

TEST(LocalDateTest, RefusesAnythingButTheExactForm) {
  // Several entries have the right shape but name impossible dates or times, such as month 18 or
  // second 60.
  for (const char* text :
       {"", "08/18/2018", "08/18/2018 07:22", "8/18/2018 7:22:16", "08-18-2018 07:22:16",
        "18/08/2018 07:22:16", "02/29/2023 12:00:00", "04/31/2024 12:00:00", "00/10/2024 12:00:00",
        "01/00/2024 12:00:00", "01/01/2024 23:59:60", " 08/18/2018 07:22:16", "08/18/2018 07:22:1x",
        "+8/18/2018 07:22:16"}) {
    EXPECT_FALSE(ParseLocalDate(text).has_value()) << '"' << text << '"';
  }
}

TEST(LocalDateTest, SystemLocalNowRoundTripsThroughTheText) {
  const LocalTime now = SystemLocalNow();
  const std::optional<LocalTime> parsed = ParseLocalDate(FormatLocalDate(now));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_LE(*parsed, now);
  EXPECT_LT(now - *parsed, std::chrono::seconds{1});
}

}  // namespace
}  // namespace marivex
