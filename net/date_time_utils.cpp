/*
 * Keeps a clock that is set from a service time and advanced by frame time, and measures and
 * formats times against it. ParseServiceTime is the gate for text: DistanceEndTime and
 * GetOneTimeString start with it and turn its refusal into none or an empty string. Until
 * initDefaultDateTime is called the clock counts from the epoch.
 */
#include "net/date_time_utils.h"

#include <charconv>
#include <ctime>

namespace marivex::net {
namespace {

// 9999-12-31 23:59:59.999 UTC, the last instant a four-digit year can show.
constexpr std::int64_t kLatestServiceTimeMs = 253402300799999;

}  // namespace

std::optional<std::int64_t> ParseServiceTime(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12a" is refused by the `stop`
  // test and an overflow by `error`.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (value < 0 || value > kLatestServiceTimeMs) return std::nullopt;
  return value;
}

DateTimeUtils::DateTimeUtils() {
  instance_ = this;
}

DateTimeUtils::~DateTimeUtils() {
  // A newer object may have taken the place, and must keep it.
  if (instance_ == this) instance_ = nullptr;
}

void DateTimeUtils::initDefaultDateTime(std::int64_t ms) {
  appTime_ = DateTime(std::chrono::seconds(ms / 1000));
}

void DateTimeUtils::Update(float unscaledDeltaTimeSeconds) {
  // Fractions of a tick are dropped: 1/60 s adds 166666 ticks.
  appTime_ +=
      std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(unscaledDeltaTimeSeconds));
}

std::int64_t DateTimeUtils::CompareDateTimeDifferSeconds(DateTime before) const {
  return std::chrono::duration_cast<std::chrono::seconds>(appTime_ - before).count();
}

std::optional<std::int64_t> DateTimeUtils::DistanceEndTime(std::string_view endTime) const {
  const std::optional<std::int64_t> ms = ParseServiceTime(endTime);
  if (!ms) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(ConvertLong_To_DateTime(*ms) - appTime_)
      .count();
}

std::string DateTimeUtils::DistanceEndTime_To_String0(std::string_view endTime) const {
  const std::optional<std::int64_t> left = DistanceEndTime(endTime);
  if (!left) return "";
  const std::int64_t seconds = *left > 0 ? *left : 0;
  // 93600 s gives 1 day and 2 hours; leftover minutes are dropped.
  return std::to_string(seconds / 86400) + "天" + std::to_string(seconds % 86400 / 3600) + "小时";
}

std::int64_t DateTimeUtils::ConvertDataTime_To_Long(DateTime dt) {
  return dt.time_since_epoch().count() / 10000;
}

DateTime DateTimeUtils::ConvertLong_To_DateTime(std::int64_t ms) {
  return DateTime(std::chrono::milliseconds(ms));
}

std::string DateTimeUtils::GetOneTimeString(std::string_view time) {
  const std::optional<std::int64_t> ms = ParseServiceTime(time);
  if (!ms) return "";
  const std::time_t seconds = static_cast<std::time_t>(*ms / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return "";
  // tm_year counts from 1900 and tm_mon from 0.
  return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
         std::to_string(local.tm_mday) + "日";
}

}  // namespace marivex::net
