#include "progress/game_db.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "progress/game_db_check.h"
#include "progress/str_data.h"
#include "run/game_controller.h"
#include "run/run_state.h"
#include "run/run_tuning.h"
#include "run/series_data.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using game_db_detail::IsDecimalInteger;
using game_db_detail::IsValidRowText;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::HasSubstr;

const fs::path kContentRoot = MARIVEX_CONTENT_DIR;
const fs::path kFixtures = fs::path(MARIVEX_TEST_FIXTURES) / "game_db";

// ------------------------------------------------------------------ bad content

// A writable copy of the shipped content in a fresh temp folder, so that one file at a time can
// be broken while everything else stays valid.
class ContentCopy {
 public:
  // The process id keeps test processes running side by side apart, and the counter keeps copies
  // within one process apart. A folder left behind by an earlier process with the same id is
  // cleared first, so stale files cannot mix with the fresh copy. The target folder is created
  // beforehand, parents included, because fs::copy creates no missing parents.
  ContentCopy() {
    root_ = fs::temp_directory_path() /
            ("marivex_game_db_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(root_ / kGameDBResource);
    fs::copy(kContentRoot / kGameDBResource, root_ / kGameDBResource);
  }
  ~ContentCopy() { fs::remove_all(root_); }
  // Each object owns its folder and deletes it in the destructor, so a second owner would remove
  // files the first still uses.
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const fs::path& root() const { return root_; }
  fs::path DataFile(const std::string& name) const { return root_ / kGameDBResource / name; }

  // The shipped file is already in place, and without overwrite_existing copy_file would report an
  // error instead of replacing it.
  void Replace(const std::string& name, const fs::path& fixture) const {
    fs::copy_file(fixture, DataFile(name), fs::copy_options::overwrite_existing);
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before a loader opens the file. Binary mode keeps the bytes exactly as given.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(DataFile(name), std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(DataFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static inline int counter_ = 0;
  fs::path root_;
};

// Turns the outcome of a load into text that can be matched. Only ContentError is caught; another
// exception type escapes and fails the test. A load that succeeds returns a fixed phrase, so the
// expected parts are not found and the failure output says what happened.
std::string LoadError(const fs::path& contentRoot) {
  try {
    LoadGameDB(contentRoot);
  } catch (const ContentError& error) {
    return error.what();
  }
  return "(loaded without error)";
}

struct BadContent {
  const char* fixture;   // under tests/fixtures/game_db/
  const char* dataFile;  // the shipped file it replaces
  const char* record;    // how the message names the record
  // Empty when the problem concerns a whole file or list rather than one field; the test then
  // skips the check for the field name.
  const char* field;     // the field named, quoted in the message
  const char* problem;   // a part of the explanation
};

void PrintTo(const BadContent& bad, std::ostream* out) {
  *out << bad.fixture;
}

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, IsRefusedAtLoadNamingFileRecordAndField) {
  const BadContent& bad = GetParam();
  const ContentCopy content;
  content.Replace(bad.dataFile, kFixtures / bad.fixture);

  const std::string message = LoadError(content.root());

  // The full path followed by a colon must appear, so the message points at the copied file and
  // not just at a file name. An empty record matches any text, which leaves file and problem as
  // the checks for a file that cannot be parsed.
  EXPECT_THAT(message, AllOf(HasSubstr(content.DataFile(bad.dataFile).string() + ": "),
                             HasSubstr(bad.record), HasSubstr(bad.problem)));
  if (*bad.field != '\0') {
    EXPECT_THAT(message, HasSubstr("field \"" + std::string(bad.field) + "\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, BadContentTest,
    ::testing::Values(
        BadContent{"series_duplicate_id.json", "series.json", "record 2 (id 7)", "id",
                   "duplicate id, already used by record 1"},
        BadContent{"series_spacing_not_decimal.json", "series.json", "record 0 (id 0)", "spacing3",
                   "\"1e2\" is not a decimal integer"},
        BadContent{"series_bad_row_text.json", "series.json", "record 0 (id 0)", "series2",
                   "\"0b1\" is not a row"},
        BadContent{"series_first_missing.json", "series.json", "record with id 1", "id", "missing"},
        BadContent{"series_id_not_a_number.json", "series.json", "record 0", "id",
                   "expected a whole number"},
        BadContent{"reward_series_missing_id.json", "reward_series.json", "record with id 2", "id",
                   "missing"},
        BadContent{"series_beats_range_beyond_series.json", "series_beats.json",
                   "record 0 (time 60)", "series5ID", "series 61 of this range is missing"},
        BadContent{"series_beats_time_not_ascending.json", "series_beats.json",
                   "record 1 (time 30)", "time", "must be above the previous row's 60"},
        BadContent{"series_beats_weight_too_large.json", "series_beats.json", "record 0 (time 60)",
                   "series2Weight", "must lie from 0 to 10000 (got 2147483647)"},
        BadContent{"series_beats_field_missing.json", "series_beats.json", "record 0",
                   "series5Weight", "missing"},
        BadContent{"target_scores_not_ascending.json", "target_scores.json", "record 1 (id 2)",
                   "score", "must be above the previous milestone's 100"},
        BadContent{"shop_items_duplicate_id.json", "shop_items.json", "record 2 (id 2)", "id",
                   "duplicate id"},
        BadContent{"shop_items_price_is_text.json", "shop_items.json", "record 0 (id 1)", "price",
                   "expected a whole number"},
        BadContent{"shop_items_misspelt_field.json", "shop_items.json", "record 0 (id 1)",
                   "needScroe", "unknown field"},
        BadContent{"shop_items_field_twice.json", "shop_items.json", "record 1", "price",
                   "given twice"},
        BadContent{"shop_items_score_below_range.json", "shop_items.json", "record 0 (id 1)",
                   "needScore", "expected a whole number from -2147483648 to 2147483647"},
        BadContent{"shop_items_id_too_large.json", "shop_items.json", "record 0", "id",
                   "expected a whole number"},
        BadContent{"shop_items_default_road_is_a_tail.json", "shop_items.json", "record 2 (id 3)",
                   "pagination", "the default road"},
        BadContent{"items_empty.json", "items.json", "the items", "", "the coin reward"},
        BadContent{"items_truncated.json", "items.json", "", "", "invalid JSON"},
        BadContent{"items_rotate_factor_is_text.json", "items.json", "record 0 (id 0)",
                   "rotateFactor", "expected a number"},
        BadContent{"strings_short_table.json", "strings_fr.json", "entry 2 (SHOPNEEDSCORETIP)",
                   "SHOPNEEDSCORETIP", "every table holds exactly 54 entries"},
        BadContent{"strings_entry_twice.json", "strings_ru.json", "entry \"NONE\"", "NONE",
                   "given twice"},
        BadContent{"strings_entry_not_text.json", "strings_cn.json", "entry 1 (SHOPBUYBYMONEY)",
                   "SHOPBUYBYMONEY", "expected a text"},
        BadContent{"strings_list_not_object.json", "strings_en.json", "", "",
                   "expected an object of texts"}));

TEST(GameDBLoad, MissingFileIsNamed) {
  const ContentCopy content;
  fs::remove(content.DataFile("target_scores.json"));
  EXPECT_THAT(LoadError(content.root()),
              AllOf(HasSubstr(content.DataFile("target_scores.json").string()),
                    HasSubstr("cannot be read")));
}

TEST(GameDBLoad, TableWithAFiftyFourthEntryIsRefused) {
  const ContentCopy content;
  // ordered_json keeps the keys in file order. The plain json type would sort them when dumped, so
  // the rewritten table would differ in more than the one added entry.
  nlohmann::ordered_json table = nlohmann::ordered_json::parse(content.Read("strings_nl.json"));
  table["SHOPBUYBYCOINS"] = "Koop";
  content.Write("strings_nl.json", table.dump());
  EXPECT_THAT(
      LoadError(content.root()),
      AllOf(HasSubstr("strings_nl.json: entry \"SHOPBUYBYCOINS\""), HasSubstr("not a text id")));
}

TEST(GameDBLoad, SeriesLookedUpForSingleRowsMustAllExist) {
  const ContentCopy content;
  nlohmann::ordered_json list = nlohmann::ordered_json::parse(content.Read("series.json"));
  for (auto record = list.begin(); record != list.end(); ++record) {
    if ((*record)["id"] == 33) {
      // Erasing invalidates the loop's iterator, so the loop has to end here.
      list.erase(record);
      break;
    }
  }
  content.Write("series.json", list.dump());
  EXPECT_THAT(LoadError(content.root()),
              AllOf(HasSubstr("series.json: record with id 33"), HasSubstr("missing")));
}

TEST(GameDBLoad, ExitVariantExitsWithStatusTwo) {
  const ContentCopy content;
  fs::remove(content.DataFile("items.json"));
  // The call runs in a child process, so its exit does not end the test run. The pattern is a
  // regular expression matched against what the child writes to stderr.
  EXPECT_EXIT(LoadGameDBOrExit(content.root()), ::testing::ExitedWithCode(2),
              "content error: .*items.json: cannot be read");
}

// ------------------------------------------------------------------ text checks

TEST(GameDBCheck, RowTexts) {
  // A row holds up to three cells, and "-1" is one cell of two characters. So "-11-1" reads as -1,
  // 1, -1 and "a-18" as a, -1, 8, while "0123" and "-1-1-1-1" each have four cells. A minus sign
  // is accepted only in front of a 1, and letters are case-sensitive: "a" passes and "A" does not.
  // Short and empty texts are valid too.
  for (const char* good : {"", "7", "012", "-11-1", "-1-1-1", "a-18", "99"}) {
    EXPECT_TRUE(IsValidRowText(good)) << good;
  }
  for (const char* bad : {"0123", "-2", "1-", "--1", "x", "0 1", "-1-1-1-1", "A"}) {
    EXPECT_FALSE(IsValidRowText(bad)) << bad;
  }
}

TEST(GameDBCheck, SpacingTexts) {
  // Only digits are allowed, up to the 32-bit maximum: 2147483647 passes and 2147483648 does not.
  // Leading zeros are accepted; signs, spaces, exponents, fractions and the empty text are
  // refused.
  for (const char* good : {"0", "60", "2147483647", "007"}) {
    EXPECT_TRUE(IsDecimalInteger(good)) << good;
  }
  for (const char* bad : {"", "-20", "+20", " 20", "20 ", "1e2", "2.5", "2147483648", "x"}) {
    EXPECT_FALSE(IsDecimalInteger(bad)) << bad;
  }
}

TEST(GameDBRecords, RowsAreNumberedOneToTen) {
  DBSeries series;
  series.series1 = "030";
  series.spacing4 = "60";
  series.series10 = "131";
  EXPECT_EQ(SeriesText(series, 1), "030");
  EXPECT_EQ(SpacingText(series, 4), "60");
  EXPECT_EQ(SeriesText(series, 10), "131");
  // Row numbers outside 1 to 10 give an empty text instead of an error. RowCount() further down
  // treats an empty text as the end of a series.
  EXPECT_EQ(SeriesText(series, 0), "");
  EXPECT_EQ(SeriesText(series, 11), "");
}

// ------------------------------------------------------------------ the shipped content

class ShippedContent : public ::testing::Test {
 protected:
  // The content is loaded once and shared by all tests of this suite. It is held as const, so one
  // test cannot change what the next one sees.
  static void SetUpTestSuite() { db_ = LoadGameDB(kContentRoot); }
  static void TearDownTestSuite() { db_.reset(); }
  static const GameDB& db() { return *db_; }

  // Finds the series by its id of 0 rather than by its position in the list. Throwing when it is
  // absent fails the calling test, as there is no record to return a reference to.
  static const DBSeries& Tutorial() {
    for (const DBSeries& series : db().DBSeries) {
      if (series.id == 0) return series;
    }
    throw std::logic_error("no tutorial series");
  }

  static inline std::shared_ptr<const GameDB> db_;
};

// The tutorial's two stops, in control points passed by the ball (the home screen's guide).
constexpr int kFirstStopPassedCPs = 3;
constexpr int kSecondStopPassedCPs = 24;
// Rows 1-5 of the tutorial come before the second stop, rows 6-10 after it.
constexpr int kRowsBeforeSecondStop = 5;
// In the tutorial, a forced number of at least this value must stand on a "0" cell, and a lower
// one on a "1", "2" or "3" cell.
constexpr int kBallStartNumber = 5;

// Counts up to the first empty row, so a filled row behind a gap is not counted. The + 1 is needed
// because the accessor numbers rows from 1.
int RowCount(const DBSeries& series) {
  int rows = 0;
  while (rows < game_db_detail::kRowsPerSeries && !SeriesText(series, rows + 1).empty()) ++rows;
  return rows;
}

TEST_F(ShippedContent, LoadsAndPassesTheChecks) {
  EXPECT_EQ(db().strTableEN.size(), static_cast<std::size_t>(kStrCount));
  // Ids 0 and 1 together with the single-row series 2 to 33 already make 34 records.
  EXPECT_GE(db().DBSeries.size(), 34u);
  EXPECT_EQ(db().DBRewardSeries.size(), 10u);
  EXPECT_FALSE(db().DBSeriesBeats.empty());
  EXPECT_FALSE(db().DBTagerScore.empty());
}

TEST_F(ShippedContent, TutorialRowsFitTheForcedNumbers) {
  std::array<ForcedNumbers, 11> forced;
  {
    // Creating a run state makes the forced numbers available through the singleton. They are
    // copied out inside this block, so the comparison below does not depend on the state still
    // existing. Index 0 of the array is not used here, because rows count from 1.
    const RunState state(db(), 1);
    forced = SeriesBeatsData::GetInstance()->seriesData->guideSeriesNumArr;
  }

  const DBSeries& tutorial = Tutorial();
  ASSERT_EQ(RowCount(tutorial), 10);
  for (int row = 1; row <= 10; ++row) {
    const ObstacleRow cells = SeriesData::ResolveSeries(SeriesText(tutorial, row));
    for (int lane = 0; lane < 3; ++lane) {
      // Standing number obstacles only, so that every forced number is shown where the
      // tutorial's marks point; deadly exactly where the forced number would kill the ball.
      if (forced[row][lane] >= kBallStartNumber) {
        EXPECT_EQ(cells[lane], "0") << "row " << row << " lane " << lane;
      } else {
        EXPECT_THAT(cells[lane], AnyOf("1", "2", "3")) << "row " << row << " lane " << lane;
      }
    }
  }
}

// The road is straight at the start: control point i lies i steps from the start. A row due at
// distance d goes on the first control point whose count of added points reaches d.
TEST_F(ShippedContent, TutorialRowsFitTheTutorialStops) {
  const RunTuning tuning = LoadRunTuning(kContentRoot / "scenes" / "main.json");
  const float step = tuning.track.CPStepSize;
  const int ballStart = tuning.track.TailCP + 2;
  const int builtPoints = tuning.track.TailCP + tuning.track.HeadCP +
                          tuning.track.Sections * tuning.track.SectionCPCount + 1;
  const auto lastPlaced = [&](int passed) {
    return builtPoints - 1 + passed / tuning.track.SectionCPCount * tuning.track.SectionCPCount;
  };
  // The road is drawn up to HeadCP points short of its end. An advance's new stretch is swept a
  // moment after it, so the advance that has just happened is not counted.
  const auto lastDrawn = [&](int passed) {
    const int advances = passed / tuning.track.SectionCPCount;
    return builtPoints - 1 - tuning.track.HeadCP +
           std::max(0, advances - 1) * tuning.track.SectionCPCount;
  };

  const DBSeries& tutorial = Tutorial();
  std::vector<int> rowPoint(11);
  float due = tuning.controller.initialDic;
  for (int row = 1; row <= 10; ++row) {
    if (row > 1) due += std::stof(SpacingText(tutorial, row));
    rowPoint[row] = static_cast<int>(std::ceil(due / step)) - 1;
  }

  const int firstStop = ballStart + kFirstStopPassedCPs;
  EXPECT_GT(rowPoint[1], firstStop) << "row 1 must lie ahead at the first stop";
  EXPECT_LE(rowPoint[1], lastPlaced(kFirstStopPassedCPs)) << "row 1 must be placed by then";
  EXPECT_LE(rowPoint[1], lastDrawn(kFirstStopPassedCPs))
      << "row 1 must stand on the drawn road, not over the sky beyond it";

  const int secondStop = ballStart + kSecondStopPassedCPs;
  EXPECT_LT(rowPoint[kRowsBeforeSecondStop], secondStop)
      << "row 5 must have been touched before the second stop";
  EXPECT_GT(rowPoint[kRowsBeforeSecondStop + 1], secondStop)
      << "row 6 must lie ahead at the second stop";
  EXPECT_LE(rowPoint[kRowsBeforeSecondStop + 1], lastPlaced(kSecondStopPassedCPs))
      << "row 6 must be placed by then";
  EXPECT_LE(rowPoint[kRowsBeforeSecondStop + 1], lastDrawn(kSecondStopPassedCPs))
      << "row 6 must stand on the drawn road";
}

TEST_F(ShippedContent, SeriesPlayEnoughRowsAndSingleRowsExist) {
  for (const DBSeries& series : db().DBSeries) {
    // Row 6 of series 2 to 33 also serves as a single row, so a series that ended earlier would
    // have nothing to give. Three "-1" cells are not accepted as such a row.
    EXPECT_GE(RowCount(series), 6) << "series " << series.id;
    if (series.id >= 2 && series.id <= 33) {
      EXPECT_NE(SeriesData::ResolveSeries(series.series6), (ObstacleRow{"-1", "-1", "-1"}))
          << "series " << series.id << " gives the single rows";
    }
  }
}

TEST_F(ShippedContent, EveryRowLeavesAWayThrough) {
  const auto check = [](const DBSeries& series, const char* kind) {
    for (int row = 1; row <= RowCount(series); ++row) {
      const ObstacleRow cells = SeriesData::ResolveSeries(SeriesText(series, row));
      // Cells "0" and "4" count as walls. A row has three lanes, so at most two of them may be
      // walls.
      const int walls = static_cast<int>(
          std::count_if(cells.begin(), cells.end(), [](auto& c) { return c == "0" || c == "4"; }));
      EXPECT_LT(walls, 3) << kind << " " << series.id << " row " << row;
    }
  };
  for (const DBSeries& series : db().DBSeries) check(series, "series");
  for (const DBRewardSeries& series : db().DBRewardSeries) check(series, "bonus series");
}

TEST_F(ShippedContent, BonusRowsHoldOnlyBreakableNumbers) {
  const std::set<std::string> breakable = {"-1", "1", "2", "3", "5", "6", "7"};
  for (const DBRewardSeries& series : db().DBRewardSeries) {
    for (int row = 1; row <= RowCount(series); ++row) {
      for (const std::string& cell : SeriesData::ResolveSeries(SeriesText(series, row))) {
        EXPECT_TRUE(breakable.contains(cell)) << "bonus series " << series.id << " row " << row;
      }
    }
  }
}

TEST_F(ShippedContent, BeatScheduleMovesWeightToHarderRangesOverTime) {
  // Returns the average series id a beat row leads to, as a measure of difficulty. Five
  // neighbouring ranges lie between the six bounds; each contributes its midpoint, weighted by its
  // width times its weight. With ranges 1-11 and 11-31 weighted 3 and 1 and the rest 0, the parts
  // are 30 * 6 and 20 * 21, so the mean is 600 / 50 = 12.
  const auto meanRange = [](const DBSeriesBeats& beat) {
    const int32_t bounds[] = {
        1, beat.series1ID, beat.series2ID, beat.series3ID, beat.series4ID, beat.series5ID};
    const int32_t weights[] = {beat.series1Weight, beat.series2Weight, beat.series3Weight,
                               beat.series4Weight, beat.series5Weight};
    double sum = 0, total = 0;
    for (int k = 0; k < 5; ++k) {
      const double w = double(bounds[k + 1] - bounds[k]) * weights[k];
      sum += w * (bounds[k] + bounds[k + 1]) / 2.0;
      total += w;
    }
    return sum / total;
  };
  const auto& beats = db().DBSeriesBeats;
  for (std::size_t i = 1; i < beats.size(); ++i) {
    EXPECT_GT(meanRange(beats[i]), meanRange(beats[i - 1])) << "beat row " << i;
  }
}

TEST_F(ShippedContent, ShopOffersEveryWayOfGettingItems) {
  const auto& items = db().DBShopItems;
  EXPECT_GE(items.size(), 18u);
  std::set<int32_t> groups;
  std::set<std::string> looks;
  int priced = 0, byScore = 0, byCombo = 0, byReward = 0, byNumber = 0, bySpeed = 0;
  for (const DBShopItems& item : items) {
    groups.insert(item.pagination);
    // insert() reports false in .second when the value was already present, which is how a
    // repeated resName is found.
    EXPECT_TRUE(looks.insert(item.resName).second) << "resName " << item.resName << " twice";
    EXPECT_FALSE(item.icon.empty()) << "item " << item.id;
    priced += item.price > 0;
    // Adding a bool counts the items that qualify. The counts may overlap: an unpriced item with
    // both a score and a combo condition adds to both.
    byScore += item.price == 0 && item.needScore > 0;
    byCombo += item.price == 0 && item.needCombo > 0;
    byReward += item.price == 0 && item.needRewardTimes > 0;
    byNumber += item.price == 0 && item.needChangeNumberTimes > 0;
    bySpeed += item.price == 0 && item.needChangeSpeedTimes > 0;
    if (item.id <= 3) {
      EXPECT_EQ(item.price + item.needScore + item.needCombo + item.needRewardTimes +
                    item.needChangeNumberTimes + item.needChangeSpeedTimes,
                0)
          << "default item " << item.id << " is owned from the start";
    }
  }
  // Comparing the whole set also rejects an unknown fourth group, not just a missing one.
  EXPECT_EQ(groups, (std::set<int32_t>{1, 2, 3}));
  EXPECT_GT(priced, 0);
  EXPECT_GT(byScore, 0);
  EXPECT_GT(byCombo, 0);
  EXPECT_GT(byReward, 0);
  EXPECT_GT(byNumber, 0);
  EXPECT_GT(bySpeed, 0);
}

TEST_F(ShippedContent, FirstRewardItemIsTheCoin) {
  // at() throws on an empty list, so the test would fail cleanly instead of reading past the end.
  EXPECT_EQ(db().DBItems.at(0).icon, "coin");
}

// English is the reference; a table that repeats most of it was not translated.
TEST_F(ShippedContent, EveryTableIsTranslatedAndKeepsThePlaceholders) {
  const std::vector<std::string>& english = db().strTableEN;
  const struct {
    const char* name;
    const std::vector<std::string>& table;
  } tables[] = {{"CN", db().strTableCN}, {"FR", db().strTableFR}, {"PT", db().strTablePT},
                {"ES", db().strTableES}, {"NL", db().strTableNL}, {"RU", db().strTableRU}};
  for (const auto& [name, table] : tables) {
    int sameAsEnglish = 0;
    for (int i = 1; i < kStrCount; ++i) {
      const std::string& text = table[static_cast<std::size_t>(i)];
      const std::string& reference = english[static_cast<std::size_t>(i)];
      const std::string id(StrName(static_cast<STR>(i)));
      EXPECT_FALSE(text.empty()) << name << " " << id;
      // Compares whether the placeholder occurs at all, not how often or where.
      EXPECT_EQ(text.find("{0}") != std::string::npos, reference.find("{0}") != std::string::npos)
          << name << " " << id;
      // The search text is a backslash followed by the letter n, two characters stored in the
      // table, and not a line break.
      EXPECT_EQ(text.find("\\n") != std::string::npos, reference.find("\\n") != std::string::npos)
          << name << " " << id;
      sameAsEnglish += text == reference;
    }
    // Some texts may be the same in two languages, so up to 8 matches with English are allowed.
    EXPECT_LE(sameAsEnglish, 8) << name;
  }
}

}  // namespace
}  // namespace marivex
