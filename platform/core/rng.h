#pragma once

#include <cstdint>

namespace marivex {

// The process's one source of randomness for game logic. xoshiro256** seeded through splitmix64,
// with distributions of our own so that a seed gives the same draws with every compiler and
// standard library (the std:: distributions are not specified bit for bit).
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t NextU64();

  // A whole number from min to max, both included; max < min gives min.
  int RangeInt(int min, int maxInclusive);
  // A float from 0 to 1, both included.
  float Value01();
  // A float from min to max.
  float RangeFloat(float min, float max);
  // True or false with even chance.
  bool Chance();
  // -1 or +1 with even chance.
  int Sign() { return Chance() ? 1 : -1; }

 private:
  std::uint64_t state_[4] = {};
};

}  // namespace marivex
