#include "run/game_random.h"

namespace marivex {

Rng& GameRandom() {
  static Rng rng(1);
  return rng;
}

void SeedGameRandom(std::uint64_t seed) {
  GameRandom().Seed(seed);
}

}  // namespace marivex
