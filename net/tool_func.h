#pragma once

// Small text and reward helpers of the service client.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/records.h"

namespace marivex::net::ToolFunc {

// Item ids under which a reward's gold and energy are listed.
constexpr std::int32_t kGoldItemId = 1000;
constexpr std::int32_t kEnergyItemId = 1001;

// `s` cut before its first "."; none for none.
NullableString RemoveSuffix(const NullableString& s);
std::string RuleId2SpriteName(int id);
std::string RuleId2CupName(int id);
// True when the whole text is one or more ASCII letters, digits or underscores.
bool ExpressionFilter(std::string_view s);
// "minutes:seconds" with the seconds in two digits.
std::string ConvertInt2Time(int seconds);

std::optional<PlayerData> stringToPlayerData(std::string_view text);
// The JSON text of the game data; "null" for none.
std::string playerDataToString(const std::optional<PlayerData>& data);

// A reward counts when it has an item list, or gold or energy above 0.
bool IsHaveAward(const std::optional<DataAward>& award);
// Gold, then energy, then the items with a count above 0, as one list.
std::vector<DataAwardItem> GetAwardItems(const DataAward& award);
// Adds gold to money and energy to energy in the player's game data (saturating); items are
// not added, and a player without game data gains nothing.
void PlayerAddAward(const DataAward& award, PlayerInfo& player);

}  // namespace marivex::net::ToolFunc
