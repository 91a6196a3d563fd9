#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_launch.h"

namespace marivex {

// Days of one player: a few sessions a day, each a fresh launch on the data folder at its hour of
// the simulated wall clock, a few runs in each, and the economy taken as EconomyPilot plays it.
struct DaysOptions {
  int days = 1;
  int sessionsPerDay = 3;  // spread from 08:00 over 14 hours
  int runsPerSession = 3;
  SimLaunch::Options launch;  // its wall clock is set per session
};

// What one day brought.
struct DayFigures {
  int day = 0;  // from 1
  int runs = 0;
  std::int64_t coinsRuns = 0;  // the runs' coins without the bonus coin
  std::int64_t coinsBonus = 0;
  std::int64_t coinsChest = 0;
  std::int64_t coinsWheel = 0;
  std::int64_t coinsReview = 0;
  std::int64_t coinsOther = 0;  // paid outside every errand: none is expected
  std::int64_t coinsSpent = 0;
  int purchases = 0;
  int unlocks = 0;         // items announced as won by achievement
  int itemsOwned = 0;      // at the end of the day
  std::int64_t money = 0;  // at the end of the day
  int adsWatched = 0;      // the chest's and the wheel's
  int spins = 0;
  std::vector<float> runSeconds;  // each run's rolling time

  std::int64_t coinsEarned() const {
    return coinsRuns + coinsBonus + coinsChest + coinsWheel + coinsReview + coinsOther;
  }
};

// A catalogue item and the day it was first owned at the end of (0: never).
struct ItemDay {
  int32_t id = 0;
  int32_t group = 0;  // 1 skins, 2 tails, 3 roads
  int32_t price = 0;  // 0: won by achievement, or owned from the start
  std::string name;
  std::string how;  // "200 coins", "best score 300", ..., or "from the start"
  int day = 0;
};

struct DaysResult {
  std::vector<DayFigures> days;
  std::vector<ItemDay> items;  // in catalogue order
  std::int64_t frames = 0;
  double wallSeconds = 0;
};

// The days added up.
struct DaysSummary {
  int days = 0;
  int runs = 0;
  DayFigures totals;  // every count and coin of all days; its day is the last one
  int itemsTotal = 0;
  std::optional<int> dayAllOwned;  // the first day at whose end every item was owned
  double medianRunSeconds = 0;
  std::vector<float> runSeconds;  // every run's, in the order played
};
DaysSummary Summarise(const DaysResult& result);

// The first session of day 1 starts at 08:00 of this local date (a Monday).
LocalTime SimulationStart();
// The local date of day `day` (from 1), "2025-03-03".
std::string DayDate(int day);
// The local start of session `session` (from 0) of day `day` (from 1): from 08:00 over 14 hours.
LocalTime SessionStart(int day, int session, int sessionsPerDay);
// Every session's game seed, drawn from the seed the player was given.
std::uint64_t SessionSeed(std::uint64_t seed, int sessionIndex);

// Plays the days; `dayDone` hears of each day as it ends. Nothing, with the reason in `error`
// (empty when it was printed already), when a launch fails or a session never ends.
std::optional<DaysResult> PlayDays(const DaysOptions& options, std::string& error,
                                   const std::function<void(const DayFigures&)>& dayDone = {});

// The median of `values` (0 for none).
double Median(std::vector<float> values);

}  // namespace marivex
