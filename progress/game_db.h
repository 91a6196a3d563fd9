#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace marivex {

// The read-only game database: string tables, obstacle series, beat schedule, score milestones
// and the shop catalogue. Loaded once at start-up; nothing writes it afterwards.

enum class ShopItemGroup : int32_t { SKIN = 1, TAIL = 2, ROAD = 3 };

// One shop item. The first positive value of price, needScore, needCombo, needRewardTimes,
// needChangeNumberTimes, needChangeSpeedTimes decides how the item is obtained.
struct DBShopItems {
  int32_t id = 0;          // unique; also the suffix of the item's ownership key
  std::string icon;        // texture name under "UI/ItemIcon/"
  std::string resName;     // resource name of the item's look (ball models, tail, road texture)
  int32_t pagination = 0;  // a ShopItemGroup value
  int32_t needScore = 0;   // best score at least this (0 = no such condition)
  int32_t needCombo = 0;   // best combo at least this
  int32_t needRewardTimes = 0;        // bonus-ball rewards earned in total
  int32_t needChangeNumberTimes = 0;  // number-change obstacles hit in total
  int32_t needChangeSpeedTimes = 0;   // speed obstacles hit in total
  int32_t price = 0;          // coins; > 0 means sold for coins and the conditions are ignored
  float rotateFactor = 1.0f;  // skins only: multiplier of the ball's rolling rotation
};

// A reward item; entry 0 of GameDB::DBItems is the coin.
struct DBItems : DBShopItems {};

// One obstacle series: up to ten rows, each with the road distance (road units, a decimal
// integer text) that precedes it. An empty series text ends the series; spacing1 is never read.
struct DBSeries {
  int32_t id = 0;
  std::string spacing1, series1;
  std::string spacing2, series2;
  std::string spacing3, series3;
  std::string spacing4, series4;
  std::string spacing5, series5;
  std::string spacing6, series6;
  std::string spacing7, series7;
  std::string spacing8, series8;
  std::string spacing9, series9;
  std::string spacing10, series10;
};

// A bonus-ball series, laid out as DBSeries.
struct DBRewardSeries : DBSeries {};

// One row of the beat schedule. It applies while the elapsed run time (seconds) is at most
// `time`. seriesNID are ascending upper bounds of five consecutive ranges of series ids (the
// first range starts at id 2); seriesNWeight is the weight of each id in range N.
struct DBSeriesBeats {
  int32_t time = 0;  // seconds of elapsed run time
  int32_t series1ID = 0;
  int32_t series1Weight = 0;
  int32_t series2ID = 0;
  int32_t series2Weight = 0;
  int32_t series3ID = 0;
  int32_t series3Weight = 0;
  int32_t series4ID = 0;
  int32_t series4Weight = 0;
  int32_t series5ID = 0;
  int32_t series5Weight = 0;
};

// One score milestone.
struct DBTagerScore {
  int32_t id = 0;
  int32_t score = 0;  // points
};

struct GameDB {
  std::vector<std::string> strTableEN;
  std::vector<std::string> strTableCN;
  std::vector<std::string> strTableFR;
  std::vector<std::string> strTablePT;
  std::vector<std::string> strTableES;
  std::vector<std::string> strTableNL;
  std::vector<std::string> strTableRU;
  std::vector<marivex::DBSeries> DBSeries;
  std::vector<marivex::DBRewardSeries> DBRewardSeries;
  std::vector<marivex::DBSeriesBeats> DBSeriesBeats;  // ascending time
  std::vector<marivex::DBTagerScore> DBTagerScore;    // ascending score
  std::vector<marivex::DBShopItems> DBShopItems;
  std::vector<marivex::DBItems> DBItems;
};

// Rows of a series are numbered 1 to 10; any other row number gives an empty text.
const std::string& SeriesText(const DBSeries& series, int row);
const std::string& SpacingText(const DBSeries& series, int row);

// Content that breaks what the game relies on. The message names the file, the record (index
// and id) and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The resource path of the database, relative to the content root.
inline constexpr const char* kGameDBResource = "AssetsBundle/Data";

// Loads and checks "<contentRoot>/AssetsBundle/Data/". Throws ContentError.
std::shared_ptr<const GameDB> LoadGameDB(const std::filesystem::path& contentRoot);

// For programs: a database that cannot be loaded is fatal, so print "content error: <message>"
// to stderr and exit with status 2.
std::shared_ptr<const GameDB> LoadGameDBOrExit(const std::filesystem::path& contentRoot);

}  // namespace marivex
