#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "progress/game_db.h"

// Inside of the game database loader: file names and the checks that run after reading.
namespace marivex::game_db_detail {

inline constexpr std::string_view kSeriesFile = "series.json";
inline constexpr std::string_view kRewardSeriesFile = "reward_series.json";
inline constexpr std::string_view kSeriesBeatsFile = "series_beats.json";
inline constexpr std::string_view kTargetScoresFile = "target_scores.json";
inline constexpr std::string_view kShopItemsFile = "shop_items.json";
inline constexpr std::string_view kItemsFile = "items.json";

inline constexpr int kRowsPerSeries = 10;

// "record 3 (id 7)", or "record 3" for records without an id.
std::string RecordName(std::size_t index, const int32_t* id);

// Throws ContentError "<file>: <record>: field "<field>": <problem>".
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view record,
                       std::string_view field, std::string_view problem);

// Whether a series row text is a sequence of at most three cells "-1", "0".."9", "a" (the empty
// text included), read from its end as the row generator reads it.
bool IsValidRowText(std::string_view text);

// A spacing text the row generator can parse: decimal digits that fit in an int32.
bool IsDecimalInteger(std::string_view text);

// Everything the run and the screens look up without checking. `dataDir` only names the files
// in messages.
void CheckGameDB(const GameDB& db, const std::filesystem::path& dataDir);

}  // namespace marivex::game_db_detail
