/*
 * Writes numbers, times and prices as text, mostly by integer arithmetic on single digits. The
 * sign is written separately; Magnitude then gives an unsigned value that AppendDecimal and
 * AppendTwoDigits turn into characters. Times and two-decimal floats are first reduced to whole
 * milliseconds or hundredths, so they share the same helpers. Only multiply2, through
 * AppendDoubledNumber, leaves the digits to the C library.
 */
#include "platform/ui/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marivex::ui {

namespace {

// Pads 7 to "07" and would drop anything above the tens, so callers pass remainders from 0 to 99.
void AppendTwoDigits(std::string& dest, std::int64_t value) {
  dest.push_back(static_cast<char>('0' + (value / 10) % 10));
  dest.push_back(static_cast<char>('0' + value % 10));
}

// Digits are gathered lowest first and written in reverse, so i is the power of ten: 1234567 gets
// its commas after i = 6 and i = 3. The largest 64-bit value has 20 digits, which the buffer
// holds, and the do-while makes zero give "0".
void AppendDecimal(std::string& dest, std::uint64_t magnitude, bool grouping) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = count - 1; i >= 0; --i) {
    dest.push_back(digits[i]);
    if (grouping && i > 0 && i % 3 == 0) dest.push_back(',');
  }
}

// Negates in unsigned arithmetic: -5 gives 5, and the lowest int64 gives 2^63, which a signed
// negation could not hold.
std::uint64_t Magnitude(std::int64_t number) {
  return number < 0 ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
}

void AppendDoubledNumber(std::string& dest, std::string_view number) {
  // strtod needs a terminated string, which a slice of a string_view does not promise.
  const std::string text(number);
  const double value = std::strtod(text.c_str(), nullptr) * 2.0;
  char written[48];
  std::snprintf(written, sizeof written, "%.2f", value);
  dest += written;
}

}  // namespace

void StringUtils::intToSDKString(std::int64_t number, bool digitGrouping, std::string& dest) {
  dest.clear();
  if (number < 0) dest.push_back('-');
  AppendDecimal(dest, Magnitude(number), digitGrouping);
}

void StringUtils::moneyToSDKString(std::int64_t number, std::string& dest) {
  intToSDKString(number, true, dest);
}

void StringUtils::timeToSDKString(float seconds, int decimalPlaces, std::string& dest) {
  dest.clear();
  const float product = seconds * static_cast<float>(MILLISECONDS_IN_SECOND);
  const auto ms = static_cast<std::int64_t>(product);  // truncated toward zero
  const std::uint64_t magnitude = Magnitude(ms);
  const std::uint64_t wholeSeconds = magnitude / MILLISECONDS_IN_SECOND;
  const std::uint64_t rest = magnitude % MILLISECONDS_IN_SECOND;
  const std::uint64_t minutes = wholeSeconds / SECONDS_IN_MINUTE;
  const std::uint64_t hours = minutes / MINUTES_IN_HOUR;
  // The upper limit of 3 also protects the division below: four decimals would make unit 10000 and
  // 1000 / unit zero.
  decimalPlaces = std::clamp(decimalPlaces, 0, MAX_TIME_DECIMALS);
  // The sign comes from the truncated milliseconds, so -0.0004 s shows as "00:00" without a minus.
  if (ms < 0) dest.push_back('-');
  if (hours > 0) {
    if (hours < 10) dest.push_back('0');
    AppendDecimal(dest, hours, false);
    dest.push_back(':');
  }
  AppendTwoDigits(dest, static_cast<std::int64_t>(minutes % MINUTES_IN_HOUR));
  dest.push_back(':');
  AppendTwoDigits(dest, static_cast<std::int64_t>(wholeSeconds % SECONDS_IN_MINUTE));
  if (decimalPlaces > 0) {
    std::uint64_t unit = 1;
    for (int i = 0; i < decimalPlaces; ++i) unit *= 10;
    // With 250 ms left and 2 decimals, unit is 100 and 250 / 10 gives 25; the loop then writes the
    // tens and the ones, keeping leading zeros.
    const std::uint64_t fraction = rest / (MILLISECONDS_IN_SECOND / unit);
    dest.push_back('.');
    for (std::uint64_t place = unit / 10; place > 0; place /= 10)
      dest.push_back(static_cast<char>('0' + (fraction / place) % 10));
  }
}

// Adds to what `dest` already holds, unlike intToSDKString, which clears it.
void StringUtils::copyString(std::string& dest, std::int64_t value) {
  if (value < 0) dest.push_back('-');
  AppendDecimal(dest, Magnitude(value), false);
}

void StringUtils::copyString(std::string& dest, std::string_view value) {
  dest.append(value);
}

// A float such as 9.98 is stored a hair below its decimal value; truncating its hundreds
// outright would show a cent less than written, so the product is nudged by a thousandth of a
// cent before the truncation.
std::string StringUtils::float2StringLimit2(float f) {
  constexpr double kNudge = 1e-3;  // hundredths
  const double hundredths = static_cast<double>(f) * 100.0;
  // The nudge points away from zero: 9.98f gives about 997.99995, which becomes 998.00095 and
  // truncates to 998, while -1.239 still gives -123.
  const auto n = static_cast<std::int64_t>(hundredths + (hundredths < 0 ? -kNudge : kNudge));
  std::string text;
  const std::uint64_t magnitude = Magnitude(n);
  if (n < 0) text.push_back('-');
  AppendDecimal(text, magnitude / 100, false);
  text.push_back('.');
  AppendTwoDigits(text, static_cast<std::int64_t>(magnitude % 100));
  return text;
}

std::string StringUtils::multiply2(std::string_view price) {
  std::string result;
  std::size_t numberStart = std::string_view::npos;
  for (std::size_t i = 0; i < price.size(); ++i) {
    const char c = price[i];
    const bool digit = c >= '0' && c <= '9';
    if (digit) {
      if (numberStart == std::string_view::npos) numberStart = i;
      continue;
    }
    // A dot belongs to a number only once a digit has opened one; otherwise it is copied as
    // ordinary text.
    if (c == '.' && numberStart != std::string_view::npos) continue;
    if (numberStart != std::string_view::npos) {
      AppendDoubledNumber(result, price.substr(numberStart, i - numberStart));
      numberStart = std::string_view::npos;
    }
    result.push_back(c);
  }
  // A price that ends in a digit has no following character to close its last number, so it is
  // written here.
  if (numberStart != std::string_view::npos) AppendDoubledNumber(result, price.substr(numberStart));
  return result;
}

}  // namespace marivex::ui
