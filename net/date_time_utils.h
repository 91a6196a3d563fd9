#pragma once

// Service times (milliseconds since the Unix epoch, often carried as decimal text) and the
// service clock that every successful reply resets.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marivex::net {

// Held in 100-nanosecond ticks, which reach far past the year 9999.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
using DateTime = std::chrono::sys_time<Ticks>;

// A service time read from decimal text: digits only (an optional leading "-" is refused as
// out of range), within 0 .. 9999-12-31 23:59:59.999 UTC. Anything else is none.
std::optional<std::int64_t> ParseServiceTime(std::string_view text);

class DateTimeUtils {
 public:
  // The one clock of the process: set by its owner, cleared when the owner goes.
  static DateTimeUtils* Instance() { return instance_; }
  DateTimeUtils();
  ~DateTimeUtils();
  DateTimeUtils(const DateTimeUtils&) = delete;
  DateTimeUtils& operator=(const DateTimeUtils&) = delete;

  // Sets the clock to `ms` truncated to whole seconds.
  void initDefaultDateTime(std::int64_t ms);
  // Advances the clock by a frame's unscaled time, in seconds.
  void Update(float unscaledDeltaTimeSeconds);

  DateTime getCurrentDateTime() const { return appTime_; }
  std::int64_t getCurrentDateTimeLong() const { return ConvertDataTime_To_Long(appTime_); }
  // Whole seconds from `before` to the service clock, truncated toward zero.
  std::int64_t CompareDateTimeDifferSeconds(DateTime before) const;
  // Whole seconds from the service clock to the end given as decimal text, truncated toward
  // zero and positive while the end lies ahead; none for a text that is not a service time.
  std::optional<std::int64_t> DistanceEndTime(std::string_view endTime) const;
  // "<days>天<hours>小时" of the time left, clamped at 0; "" for a text that is not a service time.
  std::string DistanceEndTime_To_String0(std::string_view endTime) const;

  // Milliseconds since the epoch: 100-nanosecond ticks with the last four digits dropped.
  static std::int64_t ConvertDataTime_To_Long(DateTime dt);
  static DateTime ConvertLong_To_DateTime(std::int64_t ms);
  // The local date as year年month月day日 without leading zeros; "" when the text is not a
  // service time.
  static std::string GetOneTimeString(std::string_view time);

 private:
  static inline DateTimeUtils* instance_ = nullptr;
  DateTime appTime_{};
};

}  // namespace marivex::net
