#pragma once

#include <cstdint>
#include <limits>

namespace marivex {

// Sums that stop at the ends of the 32-bit range instead of wrapping: a count or a balance that
// reached the limit stays there, where a wrapped one would turn negative.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Adds one to `counter` unless it is already at the limit; gives the new value.
constexpr int32_t SaturatingIncrement(int32_t& counter) {
  counter = SaturatingAdd(counter, 1);
  return counter;
}

}  // namespace marivex
