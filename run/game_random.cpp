/*
 * Hands out the run state's own generator by reference, so each draw advances the shared sequence.
 */
#include "run/game_random.h"

#include "run/run_state.h"

namespace marivex {

Rng& GameRandom() {
  return RunState::Instance()->random;
}

}  // namespace marivex
