#pragma once

#include <cstdint>

#include "platform/core/rng.h"

namespace marivex {

// The one random generator of the game's logic. The host seeds it (--seed) before the first
// world is built, so the same seed and inputs replay the same runs.
Rng& GameRandom();
void SeedGameRandom(std::uint64_t seed);

}  // namespace marivex
