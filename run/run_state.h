#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/rng.h"
#include "platform/gfx/texture.h"
#include "progress/game_db.h"

namespace marivex {

class SeriesBeatsData;
class SeriesData;

// The bonus bookkeeping the series generator shares with the ball and the placement controller.
struct SeriesRewardState {
  int32_t rewardStatus = 3;     // 3 none, 0 due, 1 speed row placed, 2 first bonus series
  int32_t rewardSeriesNum = 0;  // pending bonus sequences
  bool isReward = false;        // rows are bonus rows while set
};

// What the run keeps for the whole game rather than for one run world: the game database, the
// random source, the series generator with its schedule picker and bonus state, and the digit
// pictures. The application object owns one; Instance() points at it from its making until it
// goes, and the run's code reaches it there. One run state is current at a time: a second one
// made while the first lives takes Instance() over, and Instance() is empty once it goes.
class RunState {
 public:
  static constexpr int kDigitTextures = 12;  // 0-9 digits; 10 speed and 11 change stay empty

  // Seeds the random source (--seed), so the same seed and inputs replay the same runs. `db`
  // must outlive the state.
  RunState(const GameDB& db, std::uint64_t seed);
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  static RunState* Instance() { return m_instance; }

  const GameDB& gameDB;
  Rng random;
  // Made by the first run world (SeriesBeatsData::GetInstance), kept for the rest of the game.
  std::unique_ptr<SeriesBeatsData> seriesBeats;
  std::unique_ptr<SeriesData> series;
  SeriesRewardState reward;
  std::array<TexturePtr, kDigitTextures> digitTextures;
  bool digitTexturesLoaded = false;

 private:
  static RunState* m_instance;
};

}  // namespace marivex
