/*
 * Turns the device clock into a local wall-clock moment and carries such moments to and from a
 * fixed 19-character text. Formatting and parsing share one layout, so a formatted date with a
 * four-digit year parses back to the same moment less its milliseconds. Parsing checks the shape
 * first, then the calendar and time ranges. Nothing is kept between calls.
 */
#include "progress/local_date.h"

#include <cstdio>
#include <ctime>

namespace marivex {
namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kDateShape = "00/00/0000 00:00:00";  // '0' stands for a digit

bool HasDateShape(std::string_view text) {
  if (text.size() != kDateShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digitWanted = kDateShape[i] == '0';
    const bool isDigit = text[i] >= '0' && text[i] <= '9';
    if (digitWanted ? !isDigit : text[i] != kDateShape[i]) return false;
  }
  return true;
}

// Checks nothing itself: the range must lie inside the text and hold digits, which HasDateShape
// has settled before ParseLocalDate calls it.
int DigitsAt(std::string_view text, std::size_t start, std::size_t count) {
  int value = 0;
  for (std::size_t i = start; i < start + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

LocalTime SystemLocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const auto date = std::chrono::year{local.tm_year + 1900} /
                    std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                    std::chrono::day{static_cast<unsigned>(local.tm_mday)};
  const auto clockTime = std::chrono::hours{local.tm_hour} + std::chrono::minutes{local.tm_min} +
                         seconds{local.tm_sec};
  // The clock is past 1970, so the part of the current second is never negative.
  const auto fraction = duration_cast<milliseconds>(now.time_since_epoch()) % seconds{1};
  return std::chrono::local_days{date} + clockTime + fraction;
}

std::string FormatLocalDate(LocalTime time) {
  // Floor rounds towards the past, so a moment before 1970 still falls on its own day with a
  // non-negative time of day; truncation would give the next day.
  const auto day = std::chrono::floor<days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clockTime{std::chrono::floor<seconds>(time - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<int>(clockTime.hours().count()),
                static_cast<int>(clockTime.minutes().count()),
                static_cast<int>(clockTime.seconds().count()));
  return text;
}

std::optional<LocalTime> ParseLocalDate(std::string_view text) {
  if (!HasDateShape(text)) return std::nullopt;
  // The layout is month first: in "08/18/2018 07:22:16" month 8 starts at 0, day 18 at 3 and year
  // 2018 at 6.
  const std::chrono::year_month_day date{
      std::chrono::year{DigitsAt(text, 6, 4)},
      std::chrono::month{static_cast<unsigned>(DigitsAt(text, 0, 2))},
      std::chrono::day{static_cast<unsigned>(DigitsAt(text, 3, 2))}};
  const int hour = DigitsAt(text, 11, 2);
  const int minute = DigitsAt(text, 14, 2);
  const int second = DigitsAt(text, 17, 2);
  // The shape alone would admit 02/30 or 25:00:00; ok() rejects days the month lacks.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return LocalTime{std::chrono::local_days{date} + std::chrono::hours{hour} +
                   std::chrono::minutes{minute} + seconds{second}};
}

}  // namespace marivex
