/*
 * Points m_instance at the newest RunState; a destructor clears it only if it still points to that
 * object.
 */
#include "run/run_state.h"

#include "run/series_data.h"

namespace marivex {

RunState* RunState::m_instance = nullptr;

RunState::RunState(const GameDB& db, std::uint64_t seed) : gameDB(db), random(seed) {
  m_instance = this;
}

RunState::~RunState() {
  series.reset();
  seriesBeats.reset();
  if (m_instance == this) m_instance = nullptr;
}

}  // namespace marivex
