/*
 * Generates the obstacle rows of a run, one control point at a time. GetRowNum adds one step to
 * the distance counted so far and, once nextDistance is reached, answers with a bonus speed row,
 * the next row of the series in progress, or what ChooseNext decides; a placed row moves
 * nextDistance on. SeriesBeatsData draws weighted series ids from the schedule row for the elapsed
 * run time. Both objects live in the current RunState and hold plain pointers into its game
 * database, so that database must stay in place while they exist.
 */
#include "run/series_data.h"

#include <charconv>
#include <string>

#include "platform/core/log.h"
#include "run/game_controller.h"
#include "run/game_random.h"

namespace marivex {
namespace {

// Attempts at a fresh weighted draw when the drawn range can only give the previous id again.
constexpr int kFreshDrawAttempts = 16;

// The singletons live in the current run state, so they go with the game that made them.
std::unique_ptr<SeriesBeatsData>& BeatsSingleton() {
  return RunState::Instance()->seriesBeats;
}

std::unique_ptr<SeriesData>& SeriesSingleton() {
  return RunState::Instance()->series;
}

// The id range [low, high] of range 1..5; range 0 is the single id series1ID.
void RangeBounds(const DBSeriesBeats& beat, int range, int32_t& low, int32_t& high) {
  const int32_t ids[5] = {beat.series1ID, beat.series2ID, beat.series3ID, beat.series4ID,
                          beat.series5ID};
  if (range == 0) {
    low = high = beat.series1ID;
    return;
  }
  high = ids[range - 1];
  // Ranges join without gaps: each later range starts one past the id that closes the one before,
  // so with ids 10 and 20 range 2 is 11..20. Range 1 starts at 2 because ChooseNext gives ids 0
  // and 1 to the tutorial and the opening series.
  low = range == 1 ? 2 : ids[range - 2] + 1;
}

const ObstacleRow kEmptyRow = {"-1", "-1", "-1"};

// The whole text must be a number: "12" gives 12, while "", "12x" and a value too large for 32
// bits are logged and give 0, which makes the next row due at the very next control point.
int32_t ParseSpacing(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    log::Error("series spacing is not a decimal integer: \"" + text + "\"");
    return 0;
  }
  return value;
}

}  // namespace

// ---------------------------------------------------------------- SeriesBeatsData

SeriesBeatsData* SeriesBeatsData::GetInstance() {
  std::unique_ptr<SeriesBeatsData>& singleton = BeatsSingleton();
  if (!singleton) {
    singleton = std::make_unique<SeriesBeatsData>();
    singleton->dbseriesBeats = &RunState::Instance()->gameDB.DBSeriesBeats;
    singleton->seriesData = SeriesData::GetInstance(singleton.get());
  }
  return singleton.get();
}

// The generator goes first because it holds a plain pointer to the picker. Pointers obtained from
// either GetInstance dangle afterwards.
void SeriesBeatsData::DestroyInstances() {
  SeriesSingleton().reset();
  BeatsSingleton().reset();
}

// Maps d to a range by taking weighted widths off the total from the top until less than d is
// left. With widths 4 and 2, weights 1 and 3 and the other ranges empty, the total is 10: d = 7
// leaves 4 after range 2 is taken off and gives 2, while d = 4 falls through to range 1.
int32_t SeriesBeatsData::ChooseRange(const DBSeriesBeats& beat, int32_t d) const {
  const int32_t ids[5] = {beat.series1ID, beat.series2ID, beat.series3ID, beat.series4ID,
                          beat.series5ID};
  const int32_t weights[5] = {beat.series1Weight, beat.series2Weight, beat.series3Weight,
                              beat.series4Weight, beat.series5Weight};
  int32_t remaining = 0;
  for (int k = 0; k < 5; ++k) {
    remaining += (ids[k] - (k == 0 ? 0 : ids[k - 1])) * weights[k];
  }
  for (int k = 4; k >= 0; --k) {
    remaining -= (ids[k] - (k == 0 ? 0 : ids[k - 1])) * weights[k];
    if (remaining < d) return k + 1;
  }
  return 0;  // d = 0: no range
}

// Avoids preId by drawing from one id fewer and stepping over it. For 5..8 with preId 6 the draw
// is 5..7, and 5, 6, 7 become 5, 7, 8.
int32_t SeriesBeatsData::DrawInRange(const DBSeriesBeats& beat, int range) {
  int32_t low = 0, high = 0;
  RangeBounds(beat, range, low, high);
  if (high <= low || preId < low || preId > high) return GameRandom().RangeInt(low, high);
  // Drawing again until the id differs from the previous one is the same as drawing uniformly
  // from the other ids of the range, which always ends.
  const int32_t draw = GameRandom().RangeInt(low, high - 1);
  return draw >= preId ? draw + 1 : draw;
}

int32_t SeriesBeatsData::GetSeriesBeats() {
  const GameController* controller = GameController::Instance();
  const float elapsed = controller ? controller->time - controller->startTime : 0.0f;
  // The first row whose time has not passed wins, so rows must be in ascending time order; past
  // the last time the last row stays in force. The schedule must hold at least one row for back()
  // to be valid.
  const DBSeriesBeats* beat = &dbseriesBeats->back();
  for (const DBSeriesBeats& row : *dbseriesBeats) {
    if (elapsed <= static_cast<float>(row.time)) {
      beat = &row;
      break;
    }
  }
  // Must remain the same sum that ChooseRange builds, or d would no longer fall on the ranges in
  // proportion to their weights.
  const int32_t total = beat->series1ID * beat->series1Weight +
                        (beat->series2ID - beat->series1ID) * beat->series2Weight +
                        (beat->series3ID - beat->series2ID) * beat->series3Weight +
                        (beat->series4ID - beat->series3ID) * beat->series4Weight +
                        (beat->series5ID - beat->series4ID) * beat->series5Weight;
  int32_t id = preId;
  // A range that holds only the previous id cannot give another; a fresh weighted draw then
  // decides again. Only a schedule row that offers a single id at all repeats it every time.
  for (int attempt = 0; attempt < kFreshDrawAttempts && id == preId; ++attempt) {
    const int32_t d = GameRandom().RangeInt(0, total);
    id = DrawInRange(*beat, ChooseRange(*beat, d));
  }
  preId = id;
  return id;
}

// ---------------------------------------------------------------- SeriesData

SeriesData* SeriesData::GetInstance() {
  return SeriesSingleton().get();
}

// The picker matters on the first call alone; later calls return the existing generator. Reset
// comes after the store because it reaches the object through the singleton.
SeriesData* SeriesData::GetInstance(SeriesBeatsData* picker) {
  std::unique_ptr<SeriesData>& singleton = SeriesSingleton();
  if (!singleton) {
    singleton.reset(new SeriesData(picker));
    Reset();
  }
  return singleton.get();
}

SeriesData::SeriesData(SeriesBeatsData* picker) : seriesBeatsData(picker) {
  const GameDB& db = RunState::Instance()->gameDB;
  // emplace keeps the first entry when an id occurs twice.
  for (const DBSeries& series : db.DBSeries) seriesDic.emplace(series.id, &series);
  for (const DBRewardSeries& series : db.DBRewardSeries)
    rewardSeriesDic.emplace(series.id, &series);
  // Indexed by the tutorial's row number, 1 to 10; entry 0 is the "nothing forced" answer that
  // GetRowNum hands out by default.
  guideSeriesNumArr = {{{-1, -1, -1},
                        {5, 4, 6},
                        {5, 4, 6},
                        {4, 5, 6},
                        {5, 3, 6},
                        {6, 4, 7},
                        {1, 4, 2},
                        {1, 4, 2},
                        {4, 2, 1},
                        {1, 4, 2},
                        {1, 2, 3}}};
  Reward().rewardStatus = 3;
  Reward().rewardSeriesNum = 0;
  Reward().isReward = false;
}

void SeriesData::Reset() {
  if (SeriesData* self = GetInstance()) self->ResetRun();
}

// Leaves initialDic, beatsDic, cpStepSize and rowTuning as they are, and the picker's preId too.
void SeriesData::ResetRun() {
  seriesId = -1;
  nextDistance = 100.0f;
  distance = 0.0f;
  curSeries = nullptr;
  Reward().rewardStatus = 3;
  Reward().rewardSeriesNum = 0;
  Reward().isReward = false;
  lastChangeObstacleDic = 0.0f;
  lastSpeedObstacleDic = 0.0f;
}

const SpecialRowTuning& SeriesData::tuning() const {
  static const SpecialRowTuning defaults;
  return rowTuning ? *rowTuning : defaults;
}

const DBSeries* SeriesData::LookUp(int32_t key) const {
  const auto found = seriesDic.find(key);
  if (found != seriesDic.end()) return found->second;
  log::Error("series " + std::to_string(key) + " is missing from the game database");
  return nullptr;
}

// Reads cells from the right, a '-' belonging to the digit after it: "1-15" gives "1", "-1", "5".
// Short text is padded with "0" on the left, so "5" gives "0", "0", "5", but empty text gives an
// empty row.
ObstacleRow SeriesData::ResolveSeries(std::string_view series) {
  ObstacleRow row = kEmptyRow;
  int missing = 0;
  for (int lane = 2; lane >= 0; --lane) {
    if (series.empty()) {
      row[lane] = "0";
      ++missing;
      continue;
    }
    row[lane] = std::string(1, series.back());
    series.remove_suffix(1);
    if (!series.empty() && series.back() == '-') {
      row[lane].insert(row[lane].begin(), '-');
      series.remove_suffix(1);
    }
  }
  return missing == 3 ? kEmptyRow : row;
}

ObstacleRow SeriesData::SpecialRow(const char* code) {
  ObstacleRow row;
  for (std::string& cell : row) cell = std::to_string(GameRandom().RangeInt(-1, 3));
  row[GameRandom().RangeInt(0, 2)] = code;
  return row;
}

// Call once per control point, since each call counts one step of distance whether or not a row is
// due. The outputs are set before the early return, so they are valid for an empty row too.
ObstacleRow SeriesData::GetRowNum(int32_t& sid, int32_t& id, bool& rowIsReward,
                                  ForcedNumbers& enforceNum) {
  sid = 0;
  id = 0;
  rowIsReward = Reward().isReward;
  enforceNum = guideSeriesNumArr[0];
  distance += cpStepSize;
  if (distance < nextDistance) return kEmptyRow;

  // A bonus runs through rewardStatus: 3 is idle, 0 asks for the speed row, and 1 and 2 each start
  // one bonus series, the second returning it to 3. A further bonus that is owed can therefore cut
  // into the second series.
  if (Reward().rewardStatus == 3 && Reward().rewardSeriesNum > 0) {
    --Reward().rewardSeriesNum;
    Reward().rewardStatus = 0;
  }
  if (Reward().rewardStatus == 0) {
    Reward().rewardStatus = 1;
    seriesId = sid = -1;
    Reward().isReward = rowIsReward = true;
    curSeries = nullptr;  // a series in progress is abandoned for the bonus
    nextDistance += static_cast<float>(tuning().reawrdSpeedCPNum) * cpStepSize;
    return {"-1", "9", "-1"};
  }
  if ((Reward().rewardStatus == 1 || Reward().rewardStatus == 2) && curSeries == nullptr) {
    index = 1;
    num2 = -1;
    seriesId = GameRandom().RangeInt(1, 10);
    const auto found = rewardSeriesDic.find(seriesId);
    curSeries = found != rewardSeriesDic.end() ? found->second : nullptr;
    Reward().isReward = rowIsReward = true;
    // Advanced before the null check, so a failed lookup uses up one of the two bonus series
    // instead of retrying it forever.
    ++Reward().rewardStatus;
    if (curSeries == nullptr) {
      log::Error("bonus series " + std::to_string(seriesId) + " is missing from the game database");
      return kEmptyRow;
    }
  } else if (curSeries == nullptr) {
    ObstacleRow row = kEmptyRow;
    if (!ChooseNext(row, sid, id, rowIsReward)) return row;
  }
  return PlaySeriesRow(sid, id, enforceNum);
}

// Picks what follows when no series is being played. Returns true when a series was chosen (its
// first row is played next); false when `row` already holds the answer for this control point.
bool SeriesData::ChooseNext(ObstacleRow& row, int32_t& sid, int32_t& id, bool& rowIsReward) {
  index = 1;
  num2 = -1;
  const GameController* controller = GameController::Instance();
  // An exact float comparison: it holds while nextDistance still has the very value of initialDic,
  // and ends once the first row moves it on.
  const bool firstRow = nextDistance == initialDic;
  if (firstRow && controller && controller->isGuide == "True") {
    seriesId = 0;
    Reward().rewardStatus = 3;
  } else if (firstRow || seriesId == 0) {
    seriesId = 1;
    Reward().rewardStatus = 3;
  } else {
    Reward().isReward = rowIsReward = false;
    const float step = cpStepSize;
    const SpecialRowTuning& rows = tuning();
    // For three steps after a number-change row nothing new is chosen; nextDistance stays put, so
    // the question is asked again at the next point.
    if (distance < lastChangeObstacleDic + 3 * step) return false;
    // The gap must be exceeded: 40 points at a step of 20 is 800, so the row comes 820 road units
    // after the last one at the earliest. When a speed row is overdue as well, this one goes
    // first.
    if (distance - lastChangeObstacleDic > static_cast<float>(rows.changeCPDistance) * step) {
      lastChangeObstacleDic = distance;
      row = SpecialRow("a");
      seriesId = sid = -2;
      nextDistance += static_cast<float>(rows.changeCPNum) * step;
      return false;
    }
    if (distance - lastSpeedObstacleDic > static_cast<float>(rows.speedCPDistance) * step) {
      lastSpeedObstacleDic = distance;
      row = SpecialRow("8");
      seriesId = sid = -3;
      nextDistance += static_cast<float>(rows.speedCPNum) * step;
      return false;
    }
    // Half the draws, 6 to 10, start a weighted series; the rest place a single row followed by
    // two or three steps of rest.
    if (GameRandom().RangeInt(1, 10) >= 6) {
      seriesId = seriesBeatsData->GetSeriesBeats();
    } else {
      const int32_t key = GameRandom().RangeInt(2, 33);
      if (const DBSeries* single = LookUp(key)) row = ResolveSeries(single->series6);
      seriesId = sid = -4;
      id = key;
      nextDistance += static_cast<float>(GameRandom().RangeInt(2, 3)) * step;
      return false;
    }
  }
  curSeries = LookUp(seriesId);
  return curSeries != nullptr;
}

ObstacleRow SeriesData::PlaySeriesRow(int32_t& sid, int32_t& id, ForcedNumbers& enforceNum) {
  ObstacleRow row = ResolveSeries(SeriesText(*curSeries, index));
  if (index < 10 && !SeriesText(*curSeries, index + 1).empty()) {
    // Added to the old due distance, not to the current one, so rounding to control points does
    // not build up: a spacing of 30 at a step of 20 is due at 100, 130, 160 and lands at 100, 140,
    // 160.
    nextDistance += static_cast<float>(ParseSpacing(SpacingText(*curSeries, index + 1)));
  } else {
    // The series ends at its first empty text or after row 10. Clearing curSeries lets GetRowNum
    // choose afresh when the rest is over, 120 road units with 6 beats at a step of 20.
    nextDistance += beatsDic * cpStepSize;
    curSeries = nullptr;
  }
  sid = seriesId;
  id = index;
  if (seriesId == 0) enforceNum = guideSeriesNumArr[index];
  ++index;
  return row;
}

}  // namespace marivex
