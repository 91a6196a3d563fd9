#pragma once

#include "platform/core/rng.h"

namespace marivex {

// The one random generator of the game's logic: the current run state's, which the application
// seeds (--seed) before the first world is built, so the same seed and inputs replay the same
// runs.
Rng& GameRandom();

}  // namespace marivex
