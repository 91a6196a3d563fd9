/*
 * Tests a loaded game database against what the game later takes for granted when it looks records
 * up, and throws ContentError at the first breach. CheckGameDB runs the checks in order: the two
 * series lists come first, because the id indexes built from them are what the required id ranges
 * and the beat schedule are then tested against. Milestones, shop items and reward items follow
 * and stand on their own. The checks keep no state between calls and leave the database unchanged;
 * failures go out through Fail, which puts file, record and field into one message.
 */
#include "progress/game_db_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace marivex::game_db_detail {
namespace {

// Series ids the row generator asks for without consulting the beat schedule.
constexpr int32_t kTutorialSeriesId = 0;
constexpr int32_t kFirstSeriesId = 1;
constexpr int32_t kFirstSingleRowSeriesId = 2;
// Both ends belong to the range, so 32 series must exist for single rows, whether or not the beat
// schedule names them.
constexpr int32_t kLastSingleRowSeriesId = 33;
constexpr int32_t kFirstBonusSeriesId = 1;
constexpr int32_t kLastBonusSeriesId = 10;
// Counted in cells, not characters: "-1-1-1" has six characters but is a full row of three cells.
constexpr int kMaxCellsPerRow = 3;
// Weights of the beat schedule's ranges; the authored ones are below 10. The bound keeps the
// weighted total of a row (ids times weights) within 32 bits for any schedule of sane ids.
constexpr int32_t kMaxSeriesWeight = 10000;

// The quotes keep an empty text visible in a message, where it shows as "".
std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Builds the member name as DBSeries spells it: "spacing" and row 4 give "spacing4".
std::string RowField(std::string_view kind, int row) {
  return std::string(kind) + std::to_string(row);
}

// Record index by id.
using IdIndex = std::map<int32_t, std::size_t>;

// An id given twice is an error: lookups by id would see only one of the two records.
template <class Record>
IdIndex IndexUniqueIds(const std::vector<Record>& list, const std::filesystem::path& file) {
  IdIndex indexOfId;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // emplace leaves an existing entry alone, so on a duplicate the iterator still points at the
    // first record with that id and the message can name its index.
    const auto [earlier, isNew] = indexOfId.emplace(list[i].id, i);
    if (!isNew) {
      Fail(file, RecordName(i, &list[i].id), "id",
           "duplicate id, already used by record " + std::to_string(earlier->second));
    }
  }
  return indexOfId;
}

// Goes through all ten rows even when an empty one has already ended the series, so a malformed
// text behind the end is reported too.
void CheckSeriesRows(const DBSeries& series, const std::string& record,
                     const std::filesystem::path& file) {
  for (int row = 1; row <= kRowsPerSeries; ++row) {
    const std::string& text = SeriesText(series, row);
    if (!IsValidRowText(text)) {
      Fail(file, record, RowField("series", row),
           Quoted(text) + " is not a row of at most three cells -1, 0-9, a");
    }
    const std::string& spacing = SpacingText(series, row);
    // A distance is required only from row 2 on and only beside a filled row. An empty spacing
    // next to a filled row 2 fails, because IsDecimalInteger rejects empty text.
    if (row > 1 && !text.empty() && !IsDecimalInteger(spacing)) {
      Fail(file, record, RowField("spacing", row),
           Quoted(spacing) + " is not a decimal integer distance in road units");
    }
  }
}

// Serves both series lists, since DBRewardSeries converts to the DBSeries that CheckSeriesRows
// takes. Ids are indexed before the rows are read, so a duplicate id is reported ahead of a bad
// row. The index is returned for the later checks by id.
template <class Series>
IdIndex CheckSeriesList(const std::vector<Series>& list, const std::filesystem::path& file) {
  IdIndex ids = IndexUniqueIds(list, file);
  for (std::size_t i = 0; i < list.size(); ++i) {
    CheckSeriesRows(list[i], RecordName(i, &list[i].id), file);
  }
  return ids;
}

// Both bounds are inclusive: 0 and 1 demand two records. The lowest missing id is the one
// reported.
void RequireIds(const IdIndex& ids, int32_t first, int32_t last, const std::filesystem::path& file,
                std::string_view why) {
  for (int32_t id = first; id <= last; ++id) {
    if (!ids.contains(id)) {
      Fail(file, "record with id " + std::to_string(id), "id", "missing: " + std::string(why));
    }
  }
}

// Pairs the values of one range with the names of their fields, so that one loop can check all
// five ranges and still name the exact field in an error.
struct BeatRange {
  const char* boundField;
  const char* weightField;
  int32_t bound;
  int32_t weight;
};

// The draw picks a number below the sum of each range's width times its weight, in 32 bits.
template <std::size_t N>
void CheckWeightedTotal(const BeatRange (&ranges)[N], const std::filesystem::path& file,
                        const std::string& record) {
  // Summed in 64 bits so that a total too large for 32 bits can be measured instead of overflowing
  // here. The first width counts from 0: bounds 11, 21, 31, 31, 31 with weights 5, 3, 1, 0, 0 give
  // 11*5 + 10*3 + 10*1 = 95, and the last two ranges, having no width, add nothing.
  std::int64_t total = 0;
  std::int64_t previousBound = 0;
  for (const BeatRange& range : ranges) {
    total += (static_cast<std::int64_t>(range.bound) - previousBound) * range.weight;
    previousBound = range.bound;
  }
  if (total > std::numeric_limits<int32_t>::max()) {
    // The total belongs to the whole row, so the error is pinned on the last range's weight for
    // want of a single culprit.
    Fail(file, record, ranges[N - 1].weightField,
         "the ranges' widths times their weights add up to " + std::to_string(total) +
             ", beyond 2147483647");
  }
}

void CheckSeriesBeats(const std::vector<DBSeriesBeats>& beats, const IdIndex& seriesIds,
                      const std::filesystem::path& file, const std::filesystem::path& seriesFile) {
  if (beats.empty()) Fail(file, "the schedule", "time", "needs at least one row");
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const DBSeriesBeats& beat = beats[i];
    const std::string record = RecordName(i, nullptr) + " (time " + std::to_string(beat.time) + ")";
    // Equal times are refused as well as falling ones: the later of two rows with the same time
    // would cover no span of its own.
    if (i > 0 && beat.time <= beats[i - 1].time) {
      Fail(file, record, "time",
           "must be above the previous row's " + std::to_string(beats[i - 1].time) + " seconds");
    }
    const BeatRange ranges[] = {{"series1ID", "series1Weight", beat.series1ID, beat.series1Weight},
                                {"series2ID", "series2Weight", beat.series2ID, beat.series2Weight},
                                {"series3ID", "series3Weight", beat.series3ID, beat.series3Weight},
                                {"series4ID", "series4Weight", beat.series4ID, beat.series4Weight},
                                {"series5ID", "series5Weight", beat.series5ID, beat.series5Weight}};
    // First id not yet covered by a range. With bounds 10, 20, 20 the loop below looks at 2 to 10,
    // then 11 to 20, and the third range starts at 21, beyond its bound, so it holds no ids.
    int32_t lowerBound = kFirstSingleRowSeriesId;
    for (std::size_t k = 0; k < std::size(ranges); ++k) {
      const BeatRange& range = ranges[k];
      if (k == 0 && range.bound < kFirstSingleRowSeriesId) {
        Fail(file, record, range.boundField, "must be at least 2, where the first range starts");
      }
      // An equal bound is accepted and makes the range empty, which is how a row can use fewer
      // than five ranges.
      if (k > 0 && range.bound < ranges[k - 1].bound) {
        Fail(file, record, range.boundField,
             "must not be below " + std::string(ranges[k - 1].boundField));
      }
      if (range.weight < 0 || range.weight > kMaxSeriesWeight) {
        Fail(file, record, range.weightField,
             "must lie from 0 to " + std::to_string(kMaxSeriesWeight) + " (got " +
                 std::to_string(range.weight) + ")");
      }
      // A range of weight 0 must have its series too. Fail throws at the first gap, so a wildly
      // large bound ends the loop as soon as the ids run out.
      for (int32_t id = lowerBound; id <= range.bound; ++id) {
        if (!seriesIds.contains(id)) {
          Fail(file, record, range.boundField,
               "series " + std::to_string(id) + " of this range is missing from " +
                   seriesFile.filename().string());
        }
      }
      lowerBound = std::max(lowerBound, range.bound + 1);
    }
    // Comes after the loop because the sum relies on what it established: ascending bounds and
    // weights from 0 up keep each term from being negative and hiding an excess in another.
    CheckWeightedTotal(ranges, file, record);
  }
}

void CheckTargetScores(const std::vector<DBTagerScore>& scores, const std::filesystem::path& file) {
  if (scores.empty()) Fail(file, "the milestones", "score", "needs at least one milestone");
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const std::string record = RecordName(i, &scores[i].id);
    // Together with the rising order checked next, this makes each milestone positive and
    // distinct.
    if (scores[i].score <= 0) Fail(file, record, "score", "must be above 0");
    if (i > 0 && scores[i].score <= scores[i - 1].score) {
      Fail(file, record, "score",
           "must be above the previous milestone's " + std::to_string(scores[i - 1].score));
    }
  }
}

void CheckShopItems(const std::vector<DBShopItems>& items, const std::filesystem::path& file) {
  const IdIndex indexOfId = IndexUniqueIds(items, file);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DBShopItems& item = items[i];
    const std::string record = RecordName(i, &item.id);
    // The comparison with the two end values works because the group values are consecutive.
    // GameInfoController switches on this value without a default case, so an item outside 1 to 3
    // would land in no group.
    if (item.pagination < static_cast<int32_t>(ShopItemGroup::SKIN) ||
        item.pagination > static_cast<int32_t>(ShopItemGroup::ROAD)) {
      Fail(file, record, "pagination", "must be 1 (skin), 2 (tail) or 3 (road)");
    }
  }
  // Every player owns these from the start and uses them until choosing others.
  const struct {
    int32_t id;
    ShopItemGroup group;
    const char* what;
  } defaults[] = {{1, ShopItemGroup::SKIN, "the default skin"},
                  {2, ShopItemGroup::TAIL, "the default tail"},
                  {3, ShopItemGroup::ROAD, "the default road"}};
  for (const auto& expected : defaults) {
    const auto found = indexOfId.find(expected.id);
    if (found == indexOfId.end()) {
      Fail(file, "record with id " + std::to_string(expected.id), "id",
           std::string("missing: ") + expected.what);
    }
    // Having the id is not enough, it must also sit in the right group: if id 2 were filed as a
    // skin, the message would say "must be 2: this is the default tail".
    if (items[found->second].pagination != static_cast<int32_t>(expected.group)) {
      Fail(file, RecordName(found->second, &expected.id), "pagination",
           std::string("must be ") + std::to_string(static_cast<int32_t>(expected.group)) +
               ": this is " + expected.what);
    }
  }
}

}  // namespace

// The index counts from 0, as positions in the list do. The id comes as a pointer because 0 is a
// real id and could not stand for "none".
std::string RecordName(std::size_t index, const int32_t* id) {
  std::string name = "record " + std::to_string(index);
  if (id != nullptr) name += " (id " + std::to_string(*id) + ")";
  return name;
}

void Fail(const std::filesystem::path& file, std::string_view record, std::string_view field,
          std::string_view problem) {
  std::string message = file.string() + ": " + std::string(record);
  // An empty field name drops this part, for problems that concern a whole list, such as one
  // without entries.
  if (!field.empty()) message += ": field " + Quoted(field);
  message += ": " + std::string(problem);
  throw ContentError(message);
}

// Takes cells off the end, so a digit is seen before the sign that may precede it. "a-13" gives 3,
// then -1, then a: three cells, valid. "3-2" fails because only 1 may carry a sign, and a lone "-"
// fails because it is neither a digit nor a.
bool IsValidRowText(std::string_view text) {
  int cells = 0;
  while (!text.empty()) {
    const char last = text.back();
    text.remove_suffix(1);
    const bool isDigit = last >= '0' && last <= '9';
    if (!isDigit && last != 'a') return false;
    if (!text.empty() && text.back() == '-') {
      if (last != '1') return false;  // "-1" is the only cell written with a sign
      text.remove_suffix(1);
    }
    if (++cells > kMaxCellsPerRow) return false;
  }
  return true;
}

bool IsDecimalInteger(std::string_view text) {
  if (text.empty()) return false;
  // from_chars alone would accept a minus sign, so "-5" has to be stopped here. What remains for
  // from_chars is the range: "2147483648" is all digits but does not fit.
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void CheckGameDB(const GameDB& db, const std::filesystem::path& dataDir) {
  const std::filesystem::path seriesFile = dataDir / kSeriesFile;
  const std::filesystem::path rewardFile = dataDir / kRewardSeriesFile;
  // Each call also checks the ids and row texts of its list, so the indexes used below hold no
  // duplicates.
  const IdIndex seriesIds = CheckSeriesList(db.DBSeries, seriesFile);
  const IdIndex rewardIds = CheckSeriesList(db.DBRewardSeries, rewardFile);
  RequireIds(seriesIds, kTutorialSeriesId, kFirstSeriesId, seriesFile,
             "series 0 is the tutorial and series 1 opens every normal run");
  RequireIds(seriesIds, kFirstSingleRowSeriesId, kLastSingleRowSeriesId, seriesFile,
             "single rows are drawn from series 2 to 33");
  RequireIds(rewardIds, kFirstBonusSeriesId, kLastBonusSeriesId, rewardFile,
             "bonus rounds draw series 1 to 10");
  CheckSeriesBeats(db.DBSeriesBeats, seriesIds, dataDir / kSeriesBeatsFile, seriesFile);
  CheckTargetScores(db.DBTagerScore, dataDir / kTargetScoresFile);
  CheckShopItems(db.DBShopItems, dataDir / kShopItemsFile);
  if (db.DBItems.empty()) {
    Fail(dataDir / kItemsFile, "the items", "", "needs at least entry 0, the coin reward");
  }
}

}  // namespace marivex::game_db_detail
