#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marivex::ui {

// Numbers, money, times and prices as the screens show them. The functions that take a `dest`
// clear it first and write into it, so a label updated every frame reuses its storage.
class StringUtils {
 public:
  static constexpr int MILLISECONDS_IN_SECOND = 1000;
  static constexpr int SECONDS_IN_MINUTE = 60;
  static constexpr int MINUTES_IN_HOUR = 60;
  static constexpr int MAX_TIME_DECIMALS = 3;

  // Decimal text; with `digitGrouping` a comma after the billions, millions and thousands
  // (1,234,567). A leading "-" for negative numbers.
  static void intToSDKString(std::int64_t number, bool digitGrouping, std::string& dest);
  // Grouped: -1234 gives "-1,234".
  static void moneyToSDKString(std::int64_t number, std::string& dest);
  // "[-][hh:]mm:ss[.f]" with up to three decimals of the second (75.5 s, 0 decimals: "01:15";
  // 3725.25 s, 2 decimals: "01:02:05.25"). The hours show only when there are some.
  static void timeToSDKString(float seconds, int decimalPlaces, std::string& dest);
  // Append an integer or a text.
  static void copyString(std::string& dest, std::int64_t value);
  static void copyString(std::string& dest, std::string_view value);
  // Exactly two decimals, truncated toward zero: 3.5 gives "3.50", 2 gives "2.00", 0.05 "0.05",
  // -1.239 "-1.23".
  static std::string float2StringLimit2(float f);
  // The price with every number in it doubled and written with two decimals, everything else in
  // place: "$1.99" gives "$3.98". An empty text gives the empty text.
  static std::string multiply2(std::string_view price);
};

}  // namespace marivex::ui
