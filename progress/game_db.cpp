#include "progress/game_db.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "platform/core/text_file.h"
#include "progress/game_db_check.h"
#include "progress/str_data.h"

namespace marivex {

using game_db_detail::Fail;
using game_db_detail::RecordName;
using Json = nlohmann::json;

namespace {

using game_db_detail::kRowsPerSeries;

// Pointers to members let the numbered fields be reached by row number, for reading as well as for
// lookup. Entry 0 is row 1, so the order here must follow the field names.
constexpr std::string DBSeries::*kSeriesTexts[kRowsPerSeries] = {
    &DBSeries::series1, &DBSeries::series2, &DBSeries::series3, &DBSeries::series4,
    &DBSeries::series5, &DBSeries::series6, &DBSeries::series7, &DBSeries::series8,
    &DBSeries::series9, &DBSeries::series10};

constexpr std::string DBSeries::*kSpacingTexts[kRowsPerSeries] = {
    &DBSeries::spacing1, &DBSeries::spacing2, &DBSeries::spacing3, &DBSeries::spacing4,
    &DBSeries::spacing5, &DBSeries::spacing6, &DBSeries::spacing7, &DBSeries::spacing8,
    &DBSeries::spacing9, &DBSeries::spacing10};

const std::string& RowText(const DBSeries& series, const std::string DBSeries::*const* texts,
                           int row) {
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string empty;
  // Rows count from 1. Row 0 or a row past the last gives the empty text instead of reading
  // outside the array.
  if (row < 1 || row > kRowsPerSeries) return empty;
  return series.*texts[row - 1];
}

// One JSON record being read, remembered so that every complaint names where it is.
class RecordReader {
 public:
  // File and record are held by reference and must outlive the reader; the loop in ReadRecords
  // keeps both alive.
  RecordReader(const std::filesystem::path& file, const Json& record, std::size_t index)
      : file_(file), record_(record), index_(index) {
    // No id has been read at this point, so the record is named by its index alone.
    if (!record.is_object()) Fail(file, RecordName(index, nullptr), "", "expected an object");
  }

  // Reading the id first lets every later message name it.
  int32_t Id() {
    id_ = Int("id");
    hasId_ = true;
    return id_;
  }

  // Accepts only whole numbers that fit 32 bits. 2147483648 is unsigned and too large for the
  // first test, the second test skips unsigned values, and so it ends in the complaint. -5 passes
  // the second test, while 5.0 is stored as a floating number and is refused.
  int32_t Int(std::string_view field) {
    const Json& value = Field(field);
    // Read as signed, a huge unsigned number would wrap into the range and pass unnoticed.
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(kMax)) {
      return static_cast<int32_t>(value.get<uint64_t>());
    }
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      const auto number = value.get<int64_t>();
      if (number >= kMin && number <= kMax) return static_cast<int32_t>(number);
    }
    Complain(field, "expected a whole number from -2147483648 to 2147483647, got " + value.dump());
  }

  // Whole numbers are accepted too, so 1 and 1.0 both give 1.0f.
  float Float(std::string_view field) {
    const Json& value = Field(field);
    if (!value.is_number()) Complain(field, "expected a number, got " + value.dump());
    return value.get<float>();
  }

  std::string String(std::string_view field) {
    const Json& value = Field(field);
    if (!value.is_string()) Complain(field, "expected a text, got " + value.dump());
    return value.get<std::string>();
  }

  // Keys starting with "_" are the author's notes; any other key that was not read is most
  // likely a misspelt field whose value would otherwise be silently replaced by a default.
  void RejectUnknownFields() {
    for (const auto& [key, value] : record_.items()) {
      if (!key.starts_with("_") && std::find(read_.begin(), read_.end(), key) == read_.end()) {
        Complain(key, "unknown field");
      }
    }
  }

 private:
  const Json& Field(std::string_view field) {
    // Each requested name is noted here, the single way to a value, so a reader function need not
    // list its fields anywhere else.
    read_.emplace_back(field);
    const auto found = record_.find(field);
    if (found == record_.end()) Complain(field, "missing");
    return *found;
  }

  // Does not return, which is why the typed readers can use a value straight after their check.
  [[noreturn]] void Complain(std::string_view field, std::string_view problem) {
    Fail(file_, RecordName(index_, hasId_ ? &id_ : nullptr), field, problem);
  }

  const std::filesystem::path& file_;
  const Json& record_;
  std::size_t index_;
  int32_t id_ = 0;
  bool hasId_ = false;
  std::vector<std::string> read_;
};

// The JSON reader keeps the last of two equal keys without a word, so an entry or a field given
// twice would lose one of its values unseen; this watches the keys while the file is parsed.
class DuplicateKeyGuard {
 public:
  explicit DuplicateKeyGuard(const std::filesystem::path& file) : file_(file) {}

  // Called by the parser for each event. One set of keys is kept per open object, pushed at its
  // start and popped at its end, so the same key in two records or in a nested object is no clash.
  bool operator()(int depth, Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::array_start:
        if (depth == 0) isRecordList_ = true;
        break;
      case Json::parse_event_t::object_start:
        // Only objects directly inside the top-level list count as records; deeper ones do not
        // move the count.
        if (isRecordList_ && depth == 1) ++records_;
        keys_.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        keys_.pop_back();
        break;
      case Json::parse_event_t::key:
        // The insert reports false when this object already had the key.
        if (!keys_.back().insert(parsed.get<std::string>()).second) Complain(parsed);
        break;
      default:
        break;
    }
    // True keeps the parsed value; false would drop it from the result.
    return true;
  }

 private:
  [[noreturn]] void Complain(const Json& key) const {
    const std::string name = key.get<std::string>();
    if (!isRecordList_) Fail(file_, "entry \"" + name + "\"", name, "given twice");
    // The record was counted when it opened, so the one being read has the index records_ - 1: a
    // clash in the first record is reported at index 0.
    Fail(file_, RecordName(records_ - 1, nullptr), name, "given twice");
  }

  const std::filesystem::path& file_;
  bool isRecordList_ = false;
  std::size_t records_ = 0;
  std::vector<std::set<std::string>> keys_;
};

// Unreadable files and broken JSON both end as a ContentError that starts with the file's path, so
// callers have one kind of failure to handle.
Json ReadJsonFile(const std::filesystem::path& file) {
  std::string text, error;
  if (!ReadTextFile(file, text, error)) throw ContentError(file.string() + ": " + error);
  try {
    return Json::parse(text, DuplicateKeyGuard(file));
  } catch (const Json::exception& error) {
    throw ContentError(file.string() + ": invalid JSON: " + error.what());
  }
}

// Record is the type stored, Base the type the reader function fills. They differ for tables that
// share fields: reward series are filled through ReadSeries, which knows only DBSeries.
template <class Record, class Base>
std::vector<Record> ReadRecords(const std::filesystem::path& file,
                                void (*readOne)(RecordReader&, Base&)) {
  const Json list = ReadJsonFile(file);
  if (!list.is_array()) throw ContentError(file.string() + ": expected a list of records");
  // Sized up front, so record i of the file lands at index i and the order of the file is kept.
  std::vector<Record> records(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    RecordReader reader(file, list[i], i);
    readOne(reader, records[i]);
    reader.RejectUnknownFields();
  }
  return records;
}

// Row 3 reads "spacing3" and "series3" into the members at index 2 of the two arrays. All rows
// must be present in the file, even those with an empty text.
void ReadSeries(RecordReader& reader, DBSeries& series) {
  series.id = reader.Id();
  for (int row = 1; row <= kRowsPerSeries; ++row) {
    const std::string number = std::to_string(row);
    series.*kSpacingTexts[row - 1] = reader.String("spacing" + number);
    series.*kSeriesTexts[row - 1] = reader.String("series" + number);
  }
}

// Beats have no id to read, so messages about them name the record by its index.
void ReadSeriesBeat(RecordReader& reader, DBSeriesBeats& beat) {
  beat.time = reader.Int("time");
  beat.series1ID = reader.Int("series1ID");
  beat.series1Weight = reader.Int("series1Weight");
  beat.series2ID = reader.Int("series2ID");
  beat.series2Weight = reader.Int("series2Weight");
  beat.series3ID = reader.Int("series3ID");
  beat.series3Weight = reader.Int("series3Weight");
  beat.series4ID = reader.Int("series4ID");
  beat.series4Weight = reader.Int("series4Weight");
  beat.series5ID = reader.Int("series5ID");
  beat.series5Weight = reader.Int("series5Weight");
}

void ReadTargetScore(RecordReader& reader, DBTagerScore& milestone) {
  milestone.id = reader.Id();
  milestone.score = reader.Int("score");
}

// Fills both the shop items and the items table. A field added here becomes required in both
// files.
void ReadShopItem(RecordReader& reader, DBShopItems& item) {
  item.id = reader.Id();
  item.icon = reader.String("icon");
  item.resName = reader.String("resName");
  item.pagination = reader.Int("pagination");
  item.needScore = reader.Int("needScore");
  item.needCombo = reader.Int("needCombo");
  item.needRewardTimes = reader.Int("needRewardTimes");
  item.needChangeNumberTimes = reader.Int("needChangeNumberTimes");
  item.needChangeSpeedTimes = reader.Int("needChangeSpeedTimes");
  item.price = reader.Int("price");
  item.rotateFactor = reader.Float("rotateFactor");
}

// A table is an object from text id name to text, so translators see what each entry is for;
// it must name every id and nothing else.
std::vector<std::string> ReadStringTable(const std::filesystem::path& file) {
  const Json table = ReadJsonFile(file);
  if (!table.is_object()) throw ContentError(file.string() + ": expected an object of texts");
  const std::string count = "every table holds exactly " + std::to_string(kStrCount) + " entries";
  std::vector<std::string> texts(kStrCount);
  for (int i = 0; i < kStrCount; ++i) {
    const std::string_view name = StrNames()[static_cast<std::size_t>(i)];
    const std::string record = "entry " + std::to_string(i) + " (" + std::string(name) + ")";
    const auto found = table.find(name);
    if (found == table.end()) {
      Fail(file, record, name, "missing: " + count);
    }
    if (!found->is_string()) Fail(file, record, name, "expected a text, got " + found->dump());
    texts[static_cast<std::size_t>(i)] = found->get<std::string>();
  }
  for (const auto& [key, value] : table.items()) {
    if (!StrFromName(key)) {
      Fail(file, "entry \"" + key + "\"", key, "not a text id: " + count);
    }
  }
  return texts;
}

}  // namespace

const std::string& SeriesText(const DBSeries& series, int row) {
  return RowText(series, kSeriesTexts, row);
}

const std::string& SpacingText(const DBSeries& series, int row) {
  return RowText(series, kSpacingTexts, row);
}

// Tables are read one after another, so only the first problem is reported. The result is returned
// as const and shared, so its holders cannot change it through this pointer.
std::shared_ptr<const GameDB> LoadGameDB(const std::filesystem::path& contentRoot) {
  using namespace game_db_detail;
  const std::filesystem::path dataDir = contentRoot / kGameDBResource;
  auto db = std::make_shared<GameDB>();
  db->strTableEN = ReadStringTable(dataDir / "strings_en.json");
  db->strTableCN = ReadStringTable(dataDir / "strings_cn.json");
  db->strTableFR = ReadStringTable(dataDir / "strings_fr.json");
  db->strTablePT = ReadStringTable(dataDir / "strings_pt.json");
  db->strTableES = ReadStringTable(dataDir / "strings_es.json");
  db->strTableNL = ReadStringTable(dataDir / "strings_nl.json");
  db->strTableRU = ReadStringTable(dataDir / "strings_ru.json");
  db->DBSeries = ReadRecords<DBSeries>(dataDir / kSeriesFile, ReadSeries);
  db->DBRewardSeries = ReadRecords<DBRewardSeries>(dataDir / kRewardSeriesFile, ReadSeries);
  db->DBSeriesBeats = ReadRecords<DBSeriesBeats>(dataDir / kSeriesBeatsFile, ReadSeriesBeat);
  db->DBTagerScore = ReadRecords<DBTagerScore>(dataDir / kTargetScoresFile, ReadTargetScore);
  db->DBShopItems = ReadRecords<DBShopItems>(dataDir / kShopItemsFile, ReadShopItem);
  db->DBItems = ReadRecords<DBItems>(dataDir / kItemsFile, ReadShopItem);
  // Runs once every table is filled, so its checks can look at the whole database.
  CheckGameDB(*db, dataDir);
  return db;
}

// For programs that cannot go on without content. Only a ContentError is turned into exit code 2;
// other exceptions pass through to the caller.
std::shared_ptr<const GameDB> LoadGameDBOrExit(const std::filesystem::path& contentRoot) {
  try {
    return LoadGameDB(contentRoot);
  } catch (const ContentError& error) {
    std::fprintf(stderr, "content error: %s\n", error.what());
    std::exit(2);
  }
}

}  // namespace marivex
