/*
 * Feeds the row generator from a small hand-made database, one control point at a time, and checks
 * which rows come out, at what distance and with which marks. Begin builds the run state and the
 * controller and then sets the generator's spacing fields; Feed collects one result and counts the
 * points. The beat schedule tests skip the rows and draw series ids straight from the picker.
 * Generator, picker and reward record are singletons that keep their state between calls, so a
 * test can interrupt, continue or reset a run in progress.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "run/game_controller.h"
#include "run/game_random.h"
#include "run/run_state.h"
#include "run/series_data.h"

namespace marivex {
namespace {

// Road units between two control points. With the first row at 800 it falls on control point 40,
// and a rest of kBeatsDic steps is 6 x 20 = 120 units.
constexpr float kStep = 20.0f;
constexpr float kFirstRow = 800.0f;
constexpr float kBeatsDic = 6.0f;

struct Row {
  int cp = 0;  // control points fed so far, this one included
  float distance = 0;
  ObstacleRow cells;
  // Tells where the row came from: 0 is the tutorial and a positive value a series, either normal
  // or bonus depending on isReward. Of the special rows, -1 opens a bonus, -2 is a change row, -3
  // a speed row and -4 a single row.
  int32_t sid = 0;
  // The row's number within its series, counted from 1. A single row holds the id of the drawn
  // series here instead, and change and speed rows hold 0.
  int32_t id = 0;
  bool isReward = false;
  ForcedNumbers forced{};
};

bool IsEmpty(const ObstacleRow& row) {
  return row[0] == "-1" && row[1] == "-1" && row[2] == "-1";
}

// The database keeps its ten rows in separate members, so these tables make them addressable by
// number. Rows count from 1 to 10, and rows that are not set keep their default texts.
void SetRow(DBSeries& series, int row, const std::string& spacing, const std::string& text) {
  std::string* spacings[] = {&series.spacing1, &series.spacing2, &series.spacing3, &series.spacing4,
                             &series.spacing5, &series.spacing6, &series.spacing7, &series.spacing8,
                             &series.spacing9, &series.spacing10};
  std::string* texts[] = {&series.series1, &series.series2, &series.series3, &series.series4,
                          &series.series5, &series.series6, &series.series7, &series.series8,
                          &series.series9, &series.series10};
  *spacings[row - 1] = spacing;
  *texts[row - 1] = text;
}

// A small database whose series are told apart by their lengths and texts: the tutorial series
// 0 has ten rows, series 1 three rows with an empty fourth, series 2..33 six rows each (single
// rows read the sixth), bonus series 1..10 two rows each.
GameDB MakeDb() {
  GameDB db;
  DBSeries tutorial;
  tutorial.id = 0;
  for (int row = 1; row <= 10; ++row) SetRow(tutorial, row, "40", "123");
  db.DBSeries.push_back(tutorial);
  DBSeries first;
  first.id = 1;
  SetRow(first, 1, "0", "-11-1");
  SetRow(first, 2, "60", "012");
  SetRow(first, 3, "100", "12");
  SetRow(first, 5, "40", "333");  // after an empty row: never reached
  db.DBSeries.push_back(first);
  // Series are added in the order of their ids, so an id is also the index into the list; the
  // single row test relies on this.
  for (int id = 2; id <= 33; ++id) {
    DBSeries series;
    series.id = id;
    for (int row = 1; row <= 6; ++row) SetRow(series, row, "40", "3-17");
    // The sixth row varies with the id, so a single row can be matched to its series: id 5 gives
    // "1-12", read as the cells 1, -1 and 2.
    SetRow(series, 6, "40", std::to_string(id % 4) + "-1" + std::to_string(id % 3));
    db.DBSeries.push_back(series);
  }
  for (int id = 1; id <= 10; ++id) {
    DBRewardSeries series;
    series.id = id;
    SetRow(series, 1, "0", "111");
    SetRow(series, 2, "40", "-1-11");
    db.DBRewardSeries.push_back(series);
  }
  DBSeriesBeats beat;
  // Late enough that this one beat row covers every run time the row tests reach.
  beat.time = 100000;
  beat.series1ID = 5;
  beat.series1Weight = 1;
  beat.series2ID = 33;
  beat.series2Weight = 1;
  // The unused ranges repeat the last upper bound and so contain no ids.
  beat.series3ID = beat.series4ID = beat.series5ID = 33;
  db.DBSeriesBeats.push_back(beat);
  return db;
}

// The row generator as a run uses it: the singletons made from a database, configured as the
// run controller configures them, fed one control point at a time.
class SeriesDataTest : public ::testing::Test {
 protected:
  SeriesDataTest() : store_(MakeMemoryStore()) {}
  ~SeriesDataTest() override {
    // The controller goes before the run state, the reverse of the order in which Begin makes
    // them.
    controller_.reset();
    state_.reset();
  }

  // The order matters: the flag is stored before the controller is given the store, and the run
  // state exists before the singletons are fetched. The fixed seed makes the draws repeatable,
  // which keeps the tests that count random outcomes stable.
  void Begin(bool guide) {
    store_->SetString("IsGuide", guide ? "True" : "False");
    state_ = std::make_unique<RunState>(db_, 1234);
    controller_ = std::make_unique<GameController>(*store_, GameControllerTuning{});
    picker_ = SeriesBeatsData::GetInstance();
    series_ = picker_->seriesData;
    // The generator holds a pointer to the fixture's member, so a test tunes the special rows by
    // changing rows_.
    series_->rowTuning = &rows_;
    Configure();
  }

  // Has to be called again after a reset, which puts nextDistance at 100 and not at the first row
  // used here.
  void Configure() {
    series_->beatsDic = kBeatsDic;
    series_->cpStepSize = kStep;
    series_->nextDistance = kFirstRow;
    series_->initialDic = kFirstRow;
  }

  // The distance is read after the call because GetRowNum moves it on. With this setup the point
  // numbered n lies at n x 20 units.
  Row Feed() {
    Row row;
    row.cells = series_->GetRowNum(row.sid, row.id, row.isReward, row.forced);
    row.cp = ++fed_;
    row.distance = series_->distance;
    return row;
  }

  // The non-empty rows of the next `count` control points.
  std::vector<Row> FeedRows(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
      Row row = Feed();
      if (!IsEmpty(row.cells)) rows.push_back(row);
    }
    return rows;
  }

  GameDB db_ = MakeDb();
  SpecialRowTuning rows_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<RunState> state_;
  std::unique_ptr<GameController> controller_;
  SeriesBeatsData* picker_ = nullptr;
  SeriesData* series_ = nullptr;
  int fed_ = 0;
};

// Reading from the end lets a minus sign join the digit after it: "-11-1" gives -1, then 1, then
// -1. Cells missing at the front become 0, as in "12", but an empty text gives three empty cells.
// Once three cells are read the rest is ignored, so "99012" equals "012".
TEST(ResolveSeriesTest, ReadsCellsFromTheEnd) {
  struct Case {
    const char* text;
    ObstacleRow cells;
  };
  const Case cases[] = {
      {"-11-1", {"-1", "1", "-1"}}, {"012", {"0", "1", "2"}},       {"12", {"0", "1", "2"}},
      {"7", {"0", "0", "7"}},       {"", {"-1", "-1", "-1"}},       {"a8-1", {"a", "8", "-1"}},
      {"99012", {"0", "1", "2"}},   {"-1-1-1", {"-1", "-1", "-1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeriesData::ResolveSeries(c.text), c.cells) << '"' << c.text << '"';
  }
}

TEST_F(SeriesDataTest, NewPlayerGetsTheTutorialSeriesWithForcedNumbersThenSeriesOne) {
  Begin(true);
  // Ninety points reach 1800 units. The tutorial rows stand from 800 to 1160, and series 1 follows
  // at 1280, 1340 and 1440, which makes at least 13 rows.
  const std::vector<Row> rows = FeedRows(90);
  ASSERT_GE(rows.size(), 13u);
  EXPECT_FLOAT_EQ(rows[0].distance, kFirstRow);
  for (int k = 0; k < 10; ++k) {
    const Row& row = rows[static_cast<std::size_t>(k)];
    EXPECT_EQ(row.sid, 0) << k;
    EXPECT_EQ(row.id, k + 1);
    EXPECT_EQ(row.cells, (ObstacleRow{"1", "2", "3"}));
    // The table is indexed by the row number, which starts at 1.
    EXPECT_EQ(row.forced, series_->guideSeriesNumArr[static_cast<std::size_t>(k + 1)]);
    EXPECT_FLOAT_EQ(row.distance, kFirstRow + 40.0f * static_cast<float>(k));
  }
  EXPECT_EQ(rows[0].forced, (ForcedNumbers{5, 4, 6}));
  EXPECT_EQ(rows[9].forced, (ForcedNumbers{1, 2, 3}));
  // The tutorial ends, rests beatsDic steps, and series 1 follows without forced numbers.
  EXPECT_EQ(rows[10].sid, 1);
  EXPECT_EQ(rows[10].id, 1);
  EXPECT_FLOAT_EQ(rows[10].distance, rows[9].distance + kBeatsDic * kStep);
  EXPECT_EQ(rows[10].forced, (ForcedNumbers{-1, -1, -1}));
}

TEST_F(SeriesDataTest, PlayerPastTheTutorialStartsWithSeriesOneAndItsSpacings) {
  Begin(false);
  const std::vector<Row> rows = FeedRows(60);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0].sid, 1);
  EXPECT_FLOAT_EQ(rows[0].distance, kFirstRow);
  EXPECT_EQ(rows[0].cells, (ObstacleRow{"-1", "1", "-1"}));
  EXPECT_EQ(rows[1].cells, (ObstacleRow{"0", "1", "2"}));
  EXPECT_FLOAT_EQ(rows[1].distance, kFirstRow + 60.0f);  // spacing2, in road units
  EXPECT_EQ(rows[2].cells, (ObstacleRow{"0", "1", "2"}));
  EXPECT_FLOAT_EQ(rows[2].distance, kFirstRow + 160.0f);  // plus spacing3
  EXPECT_EQ(rows[2].id, 3);
  // series4 is empty: the series ends, rests beatsDic steps; its fifth row is never played.
  EXPECT_NE(rows[3].sid, 1);
  // Only a lower bound, because what follows series 1 is drawn at random and may add its own gap.
  EXPECT_GE(rows[3].distance, rows[2].distance + kBeatsDic * kStep);
  for (const Row& row : rows) EXPECT_FALSE(row.isReward);
}

TEST_F(SeriesDataTest, SpecialRowsKeepTheirMinimumGapsAndNeverInterruptASeries) {
  rows_.changeCPDistance = 20;
  rows_.speedCPDistance = 30;
  rows_.changeCPNum = 1;  // the three-step guard after a change row then shows
  rows_.speedCPNum = 2;
  Begin(false);
  const std::vector<Row> rows = FeedRows(3000);
  // Starting at 0 measures the first special row of each kind from the start of the run.
  float lastChange = 0, lastSpeed = 0;
  int changes = 0, speeds = 0, singles = 0, series = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Ids above 1 with a source of 0 or more are later rows of a series, so the row before must be
    // its direct predecessor.
    if (row.id > 1 && row.sid >= 0) {  // a series in progress continues without interruption
      ASSERT_GT(i, 0u);
      EXPECT_EQ(rows[i - 1].sid, row.sid) << "cp " << row.cp;
      EXPECT_EQ(rows[i - 1].id, row.id - 1) << "cp " << row.cp;
    }
    if (i > 0 && rows[i - 1].sid == -2) {
      // Three steps are 60 units. A change distance of one point alone would allow the next row
      // much sooner.
      EXPECT_GE(row.distance, rows[i - 1].distance + 3 * kStep) << "cp " << row.cp;
    }
    if (row.sid == -2 || row.sid == -3) {
      const char* code = row.sid == -2 ? "a" : "8";
      // Exactly one cell carries the special code; the others are empty or ordinary low values.
      EXPECT_EQ(std::count(row.cells.begin(), row.cells.end(), code), 1) << "cp " << row.cp;
      for (const std::string& cell : row.cells) {
        const std::set<std::string> allowed = {"-1", "0", "1", "2", "3", code};
        EXPECT_TRUE(allowed.count(cell)) << cell;
      }
      EXPECT_EQ(row.id, 0);
    }
    if (row.sid == -2) {
      // The minimum distances count control points, so 20 means more than 400 units here, and 30
      // for speed rows means more than 600.
      EXPECT_GT(row.distance - lastChange, 20 * kStep) << "cp " << row.cp;
      lastChange = row.distance;
      ++changes;
    } else if (row.sid == -3) {
      EXPECT_GT(row.distance - lastSpeed, 30 * kStep) << "cp " << row.cp;
      lastSpeed = row.distance;
      ++speeds;
    } else if (row.sid == -4) {
      ++singles;
    } else {
      ++series;
    }
  }
  // The checks above hold trivially for a kind of row that never came, so each kind must turn up
  // often enough.
  EXPECT_GT(changes, 10);
  EXPECT_GT(speeds, 10);
  EXPECT_GT(singles, 10);
  EXPECT_GT(series, 10);
}

TEST_F(SeriesDataTest, SingleRowsPlayTheSixthRowOfTheDrawnSeries) {
  Begin(false);
  const std::vector<Row> rows = FeedRows(2000);
  int singles = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].sid != -4) continue;
    ++singles;
    // The bounds also protect the lookup below, which uses the id as an index.
    ASSERT_GE(rows[i].id, 2);
    ASSERT_LE(rows[i].id, 33);
    const DBSeries& drawn = db_.DBSeries[static_cast<std::size_t>(rows[i].id)];
    EXPECT_EQ(rows[i].cells, SeriesData::ResolveSeries(drawn.series6));
    if (i + 1 < rows.size()) {
      const float gap = rows[i + 1].distance - rows[i].distance;
      EXPECT_GE(gap, 2 * kStep);
    }
  }
  EXPECT_GT(singles, 10);
}

TEST_F(SeriesDataTest, ABonusSequenceIsASpeedRowThenTwoBonusSeries) {
  Begin(false);
  // Gets past the fixed opening, so the bonus has to cut into the normal random choice.
  FeedRows(200);
  SeriesData::Reward().rewardSeriesNum = 1;
  const std::vector<Row> rows = FeedRows(200);
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0].cells, (ObstacleRow{"-1", "9", "-1"}));
  EXPECT_EQ(rows[0].sid, -1);
  EXPECT_TRUE(rows[0].isReward);
  // The pending bonus is used up when its speed row is played, not when its series end.
  EXPECT_EQ(SeriesData::Reward().rewardSeriesNum, 0);
  // Two bonus series of two rows each, all flagged, then the normal choice clears the flag.
  for (std::size_t i = 1; i <= 4; ++i) {
    EXPECT_TRUE(rows[i].isReward) << i;
    EXPECT_GE(rows[i].sid, 1);
    EXPECT_LE(rows[i].sid, 10);
    // The odd positions are first rows and the even ones second rows, since each bonus series has
    // two.
    EXPECT_EQ(rows[i].id, i % 2 == 1 ? 1 : 2) << i;
    EXPECT_EQ(rows[i].cells,
              (i % 2 == 1 ? ObstacleRow{"1", "1", "1"} : ObstacleRow{"-1", "-1", "1"}));
  }
  EXPECT_FLOAT_EQ(rows[1].distance, rows[0].distance + 4 * kStep);  // reawrdSpeedCPNum
  EXPECT_FALSE(rows[5].isReward);
  EXPECT_FALSE(SeriesData::Reward().isReward);
  // The same value that a reset sets, so no bonus is in progress any more.
  EXPECT_EQ(SeriesData::Reward().rewardStatus, 3);
}

TEST_F(SeriesDataTest, ABonusDueDuringASeriesAbandonsItAtTheNextRow) {
  Begin(false);
  // Forty points end exactly on 800, leaving series 1 open with its second row still due at 860.
  const std::vector<Row> before = FeedRows(40);  // series 1, row 1 at 800
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before[0].sid, 1);
  SeriesData::Reward().rewardSeriesNum = 1;
  const std::vector<Row> rows = FeedRows(10);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].sid, -1);
  EXPECT_FLOAT_EQ(rows[0].distance, kFirstRow + 60.0f);  // where series 1's row 2 was due
  EXPECT_EQ(series_->curSeries, nullptr);
}

TEST_F(SeriesDataTest, ResetPreparesAFreshRun) {
  Begin(false);
  FeedRows(500);
  // Leaves a bonus half played and more pending, so the reset has something to clear.
  SeriesData::Reward().rewardSeriesNum = 2;
  SeriesData::Reward().rewardStatus = 1;
  SeriesData::Reward().isReward = true;
  SeriesData::Reset();
  EXPECT_EQ(series_->seriesId, -1);
  EXPECT_FLOAT_EQ(series_->nextDistance, 100.0f);
  EXPECT_FLOAT_EQ(series_->distance, 0.0f);
  EXPECT_EQ(series_->curSeries, nullptr);
  EXPECT_EQ(SeriesData::Reward().rewardStatus, 3);
  EXPECT_EQ(SeriesData::Reward().rewardSeriesNum, 0);
  EXPECT_FALSE(SeriesData::Reward().isReward);
  EXPECT_FLOAT_EQ(series_->lastChangeObstacleDic, 0.0f);
  EXPECT_FLOAT_EQ(series_->lastSpeedObstacleDic, 0.0f);
  // The next run starts over at its first row with series 1.
  Configure();
  // The count restarts with the run, so the first row must fall on 800 / 20 = point 40 again.
  fed_ = 0;
  const std::vector<Row> rows = FeedRows(40);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cp, 40);
  EXPECT_EQ(rows[0].sid, 1);
  EXPECT_EQ(rows[0].id, 1);
}

TEST_F(SeriesDataTest, TheTutorialIsReplayedForAPlayerWhoHasNotFinishedIt) {
  Begin(true);
  // Runs well past the ten tutorial rows. Playing them does not change the stored flag, so the
  // reset generator begins with series 0 again.
  FeedRows(300);
  SeriesData::Reset();
  Configure();
  const std::vector<Row> rows = FeedRows(40);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sid, 0);
  EXPECT_EQ(rows[0].forced, (ForcedNumbers{5, 4, 6}));
}

// ------------------------------------------------------------------ the beat schedule

DBSeriesBeats Beat(int32_t time, std::vector<std::pair<int32_t, int32_t>> ranges) {
  // Each pair holds the highest id of a range and its weight. A range starts one past the previous
  // bound, and the first starts at 2. Slots beyond the given pairs repeat the last bound: {2, 0},
  // {9, 1} fills the ids as 2, 9, 9, 9, 9.
  DBSeriesBeats beat;
  beat.time = time;
  int32_t* ids[] = {&beat.series1ID, &beat.series2ID, &beat.series3ID, &beat.series4ID,
                    &beat.series5ID};
  int32_t* weights[] = {&beat.series1Weight, &beat.series2Weight, &beat.series3Weight,
                        &beat.series4Weight, &beat.series5Weight};
  int32_t last = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    if (k < ranges.size()) {
      last = ranges[k].first;
      *weights[k] = ranges[k].second;
    }
    *ids[k] = last;
  }
  return beat;
}

class SeriesBeatsTest : public SeriesDataTest {
 protected:
  // The schedule has to be in the database before Begin builds the run state from it.
  void Schedule(std::vector<DBSeriesBeats> beats) {
    db_.DBSeriesBeats = std::move(beats);
    Begin(false);
  }
  std::vector<int32_t> Draw(int count) {
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(picker_->GetSeriesBeats());
    return ids;
  }
  // Counts neighbours that are equal, so 2, 2, 2 has two repeats.
  static int Repeats(const std::vector<int32_t>& ids) {
    int repeats = 0;
    for (std::size_t i = 1; i < ids.size(); ++i) repeats += ids[i] == ids[i - 1];
    return repeats;
  }
};

TEST_F(SeriesBeatsTest, OneRangeYieldsItsIdsAndNeverThePreviousOne) {
  Schedule({Beat(1000, {{5, 1}})});
  const std::vector<int32_t> ids = Draw(2000);
  std::map<int32_t, int> counts;
  for (int32_t id : ids) {
    EXPECT_GE(id, 2);
    EXPECT_LE(id, 5);
    ++counts[id];
  }
  // All four ids must appear. Without this, a picker alternating between two of them would pass.
  EXPECT_EQ(counts.size(), 4u);
  EXPECT_EQ(Repeats(ids), 0);
}

TEST_F(SeriesBeatsTest, WithinTheRangeOfThePreviousIdTheOtherIdsAreDrawnEvenly) {
  // Range 2 holds 3..9 with total weight 7; d is drawn from 0 to 7, and d = 0 gives 2.
  Schedule({Beat(1000, {{2, 0}, {9, 1}})});
  std::map<int32_t, int> counts;
  constexpr int kDraws = 7000;
  for (int i = 0; i < kDraws; ++i) {
    // Set before each draw, since the draw itself replaces it; all 7000 draws then face the same
    // previous id.
    picker_->preId = 6;
    ++counts[picker_->GetSeriesBeats()];
  }
  EXPECT_EQ(counts.count(6), 0u);
  for (int32_t id : {3, 4, 5, 7, 8, 9}) {
    // Seven of the eight values of d select range 2, and its six remaining ids share them evenly:
    // 7/8 / 6 = 7/48, about 1020 of 7000 draws. The tolerance is 175.
    EXPECT_NEAR(counts[id], kDraws * 7 / 48, kDraws / 40) << id;
  }
  EXPECT_NEAR(counts[2], kDraws / 8, kDraws / 40);
}

TEST_F(SeriesBeatsTest, ARangeOfOnlyThePreviousIdDrawsTheBeatAgainAndRarelyRepeats) {
  // Range 1 is the single id 2 and weighs as much as range 2 (ids 3 and 4).
  Schedule({Beat(1000, {{2, 1}, {4, 1}})});
  const std::vector<int32_t> ids = Draw(4000);
  for (int32_t id : ids) {
    EXPECT_GE(id, 2);
    EXPECT_LE(id, 4);
  }
  // The single id must still be drawn regularly and not be shut out by the rule against repeats.
  EXPECT_GT(std::count(ids.begin(), ids.end(), 2), 500);
  // Drawing again can hit the same range once more, so a few repeats are accepted where the
  // one-range test accepts none.
  EXPECT_LT(Repeats(ids), 5);
}

TEST_F(SeriesBeatsTest, AScheduleOfASingleIdEndsAndRepeatsIt) {
  Schedule({Beat(1000, {{2, 1}})});
  const std::vector<int32_t> ids = Draw(50);
  // No other id exists, so drawing again never helps; the attempts have to end and give the
  // previous id back.
  for (int32_t id : ids) EXPECT_EQ(id, 2);
  EXPECT_EQ(picker_->preId, 2);
}

TEST_F(SeriesBeatsTest, TheRowIsChosenByElapsedRunTime) {
  Schedule({Beat(10, {{3, 1}}), Beat(20, {{2, 0}, {33, 1}})});
  struct Case {
    float time, startTime;
    bool early;  // the first row, whose ids are 2 and 3
  };
  // The elapsed time is time minus startTime. A row's time is an inclusive upper limit, so 10
  // still uses the first row and 15 the second. Past the last limit of 20 the last row stays in
  // use, and 505 with a start at 500 counts as 5.
  const Case cases[] = {
      {5, 0, true}, {10, 0, true}, {15, 0, false}, {500, 0, false}, {505, 500, true},
  };
  for (const Case& c : cases) {
    controller_->time = c.time;
    controller_->startTime = c.startTime;
    const std::vector<int32_t> ids = Draw(40);
    // One id cannot tell the rows apart, as both can give 2 or 3. The highest of 40 draws can,
    // because the second row reaches up to 33.
    const int32_t highest = *std::max_element(ids.begin(), ids.end());
    if (c.early) {
      EXPECT_LE(highest, 3) << c.time;
    } else {
      EXPECT_GT(highest, 3) << c.time;
      EXPECT_LE(highest, 33);
    }
  }
}

}  // namespace
}  // namespace marivex
