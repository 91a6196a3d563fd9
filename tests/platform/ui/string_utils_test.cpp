/*
 * Checks how StringUtils writes numbers, money, times and prices as text, mostly through tables of
 * input and expected output that feed parameterised tests. The number and time writers replace
 * what the caller's string held, while copyString appends to it. The two remaining functions
 * return their result: one cuts to two decimals, the other doubles the numbers inside a price.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/string_utils.h"

namespace marivex::ui {
namespace {

struct IntCase {
  std::int64_t number;
  bool grouping;
  const char* text;
};

class IntToText : public testing::TestWithParam<IntCase> {};

TEST_P(IntToText, WritesDecimalWithOptionalCommas) {
  // The old content exposes an append: if the call added to dest instead of replacing it, 0 would
  // read "left over0".
  std::string dest = "left over";
  StringUtils::intToSDKString(GetParam().number, GetParam().grouping, dest);
  EXPECT_EQ(dest, GetParam().text);
}

// The sign does not count as a digit when grouping, so -1234567 becomes -1,234,567. INT64_MIN has
// no positive counterpart in 64 bits, so a writer that simply negates its input first would fail
// on it.
INSTANTIATE_TEST_SUITE_P(Numbers, IntToText,
                         testing::Values(IntCase{1000000, true, "1,000,000"},
                                         IntCase{1000000, false, "1000000"},
                                         IntCase{-5, true, "-5"}, IntCase{0, true, "0"},
                                         IntCase{999, true, "999"}, IntCase{1000, true, "1,000"},
                                         IntCase{-1234567, true, "-1,234,567"},
                                         IntCase{1234567890123, true, "1,234,567,890,123"},
                                         IntCase{INT64_MIN, false, "-9223372036854775808"}));

TEST(MoneyToText, GroupsThousands) {
  std::string dest;
  StringUtils::moneyToSDKString(-1234, dest);
  EXPECT_EQ(dest, "-1,234");
}

struct TimeCase {
  float seconds;
  int decimals;
  const char* text;
};

class TimeToText : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeToText, WritesMinutesSecondsAndHoursWhenThereAreSome) {
  std::string dest = "left over";
  StringUtils::timeToSDKString(GetParam().seconds, GetParam().decimals, dest);
  EXPECT_EQ(dest, GetParam().text);
}

// 3725.25 s is 1 h, 2 min and 5.25 s. 59.999 with no decimals stays 00:59 because the fraction is
// cut, not carried into the next minute.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeToText,
    testing::Values(TimeCase{75.5f, 0, "01:15"}, TimeCase{3725.25f, 2, "01:02:05.25"},
                    TimeCase{5.5f, 3, "00:05.500"},
                    TimeCase{5.5f, 7, "00:05.500"},  // capped at three
                    TimeCase{0.0f, 1, "00:00.0"}, TimeCase{-75.5f, 1, "-01:15.5"},
                    TimeCase{36000.0f, 0, "10:00:00"}, TimeCase{59.999f, 0, "00:59"}));

TEST(CopyString, AppendsNumbersAndTexts) {
  std::string dest = "x";
  StringUtils::copyString(dest, -12);
  StringUtils::copyString(dest, std::string_view("/"));
  StringUtils::copyString(dest, 3);
  EXPECT_EQ(dest, "x-12/3");
}

struct FloatCase {
  float value;
  const char* text;
};

class TwoDecimals : public testing::TestWithParam<FloatCase> {};

TEST_P(TwoDecimals, AreTruncatedNotRounded) {
  EXPECT_EQ(StringUtils::float2StringLimit2(GetParam().value), GetParam().text);
}

// The cut goes toward zero, and -0.05 must keep its sign although its whole part is zero.
INSTANTIATE_TEST_SUITE_P(Values, TwoDecimals,
                         testing::Values(FloatCase{3.5f, "3.50"}, FloatCase{2.0f, "2.00"},
                                         FloatCase{0.05f, "0.05"}, FloatCase{2.999f, "2.99"},
                                         // stored a hair below 9.98: still 9.98
                                         FloatCase{9.98f, "9.98"}, FloatCase{-1.239f, "-1.23"},
                                         FloatCase{-0.05f, "-0.05"}));

struct PriceCase {
  const char* price;
  const char* doubled;
};

class DoublePrice : public testing::TestWithParam<PriceCase> {};

TEST_P(DoublePrice, DoublesEveryNumberAndKeepsTheRest) {
  EXPECT_EQ(StringUtils::multiply2(GetParam().price), GetParam().doubled);
}

// A comma ends a number, so "4,99 €" holds two: 4 becomes 8.00, 99 becomes 198.00, and the comma
// stays between them.
INSTANTIATE_TEST_SUITE_P(Prices, DoublePrice,
                         testing::Values(PriceCase{"$1.99", "$3.98"}, PriceCase{"", ""},
                                         PriceCase{"4,99 €", "8.00,198.00 €"},
                                         PriceCase{"US$ 0.99", "US$ 1.98"},
                                         PriceCase{". 5", ". 10.00"}, PriceCase{"12", "24.00"}));

}  // namespace
}  // namespace marivex::ui
