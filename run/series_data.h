#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progress/game_db.h"
#include "run/run_state.h"

namespace marivex {

class SeriesData;

// Three cell codes across the road, left to right: "-1" empty lane, "0".."9", "a".
using ObstacleRow = std::array<std::string, 3>;
using ForcedNumbers = std::array<int32_t, 3>;  // -1 where no number is forced

// Gaps and rests of the special rows, in control points; the obstacle placement controller owns
// these tuning values and points the generator at them.
struct SpecialRowTuning {
  int32_t changeCPNum = 4;        // rest after a number-change row
  int32_t speedCPNum = 4;         // rest after a speed row
  int32_t reawrdSpeedCPNum = 4;   // rest after the bonus speed row
  int32_t changeCPDistance = 40;  // minimum gap between number-change rows
  int32_t speedCPDistance = 60;   // minimum gap between speed rows
};

// Picks the next series id from the beat schedule, weighted by elapsed run time.
class SeriesBeatsData {
 public:
  static SeriesBeatsData* GetInstance();
  // Drops both singletons of the current run state; for a process that reloads its database.
  static void DestroyInstances();

  int32_t GetSeriesBeats();

  SeriesData* seriesData = nullptr;
  const std::vector<DBSeriesBeats>* dbseriesBeats = nullptr;
  int32_t preId = 0;  // the id picked last; never reset

 private:
  int32_t DrawInRange(const DBSeriesBeats& beat, int range);
  int32_t ChooseRange(const DBSeriesBeats& beat, int32_t d) const;
};

// Decides, control point by control point, whether a row of obstacles goes there and what its
// three cells are: tutorial, series, number-change and speed rows, single rows and bonus rows.
class SeriesData {
 public:
  static SeriesData* GetInstance();  // the existing generator, or null
  static SeriesData* GetInstance(SeriesBeatsData* seriesBeatsData);
  static void Reset();
  static ObstacleRow ResolveSeries(std::string_view series);

  // The row for the control point just added, with its kind code or series id, its row number,
  // the bonus flag and the forced numbers.
  ObstacleRow GetRowNum(int32_t& sid, int32_t& id, bool& isReward, ForcedNumbers& enforceNum);

  // The bonus state shared with the ball (bonus sequences become due) and the placement
  // controller; the current run state's.
  static SeriesRewardState& Reward() { return RunState::Instance()->reward; }

  float cpStepSize = 10.0f;     // road units per control point
  float nextDistance = 100.0f;  // road units at which the next row is due
  float initialDic = 0.0f;      // road units before the first row
  float beatsDic = 3.0f;        // rest after a series, in control-point steps
  int32_t num2 = -1;            // the series' shared number for cells "2"/"6"
  std::map<int32_t, const DBSeries*> seriesDic;
  std::map<int32_t, const DBRewardSeries*> rewardSeriesDic;
  float lastChangeObstacleDic = 0.0f;  // road units
  float lastSpeedObstacleDic = 0.0f;   // road units
  int32_t seriesId = -1;
  const DBSeries* curSeries = nullptr;
  int32_t index = 1;
  float distance = 0.0f;  // road units counted so far
  SeriesBeatsData* seriesBeatsData = nullptr;
  std::array<ForcedNumbers, 11> guideSeriesNumArr{};
  const SpecialRowTuning* rowTuning = nullptr;

 private:
  friend class SeriesBeatsData;
  explicit SeriesData(SeriesBeatsData* picker);
  void ResetRun();
  bool ChooseNext(ObstacleRow& row, int32_t& sid, int32_t& id, bool& isReward);
  ObstacleRow SpecialRow(const char* code);
  ObstacleRow PlaySeriesRow(int32_t& sid, int32_t& id, ForcedNumbers& enforceNum);
  const SpecialRowTuning& tuning() const;
  const DBSeries* LookUp(int32_t key) const;
};

}  // namespace marivex
