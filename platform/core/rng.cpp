/*
 * Produces a repeatable stream of 64-bit words from four words of state and derives the integer,
 * float and boolean draws from it. Each NextU64 call changes the state, so the order and number of
 * calls are part of what a seed reproduces.
 */
#include "platform/core/rng.h"

namespace marivex {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Rng::Seed(std::uint64_t seed) {
  // The four outputs come from different inputs of a one-to-one mix, so they cannot all be zero, a
  // state the generator would never leave.
  for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

std::uint64_t Rng::NextU64() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int Rng::RangeInt(int min, int maxInclusive) {
  // Takes no draw, so a range of one value leaves the sequence where it was.
  if (maxInclusive <= min) return min;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - min) + 1;
  // Rejection keeps every value equally likely: draws from the biased tail are thrown away.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span) - 1;
  std::uint64_t draw = NextU64();
  while (draw > limit) draw = NextU64();
  return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Rng::Value01() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 includes both ends.
  return static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
}

float Rng::RangeFloat(float min, float max) {
  return min + (max - min) * Value01();
}

bool Rng::Chance() {
  return (NextU64() >> 63) != 0;
}

}  // namespace marivex
