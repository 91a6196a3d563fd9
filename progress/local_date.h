#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marivex {

// A moment on the device's local wall clock, as the player reads it.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
// A signed length of time between two local moments.
using TimeSpan = std::chrono::milliseconds;
// Where the current local time comes from; tests install a fixed one.
using LocalClock = std::function<LocalTime()>;

// The device's current local time.
LocalTime SystemLocalNow();

// "MM/dd/yyyy HH:mm:ss" on a 24-hour clock ("08/18/2018 07:22:16"); the milliseconds are dropped.
std::string FormatLocalDate(LocalTime time);

// The reverse of FormatLocalDate. Only that exact form with a real calendar date and time of day
// is accepted; anything else gives nothing.
std::optional<LocalTime> ParseLocalDate(std::string_view text);

}  // namespace marivex
