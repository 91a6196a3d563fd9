/*
 * Stateless helpers that format text, map rule ids to names, convert player data to and from JSON,
 * and handle rewards. The reward functions read the same DataAward independently, each with its
 * own test of what counts, so a change to one does not carry over to the others.
 */
#include "net/tool_func.h"

#include <limits>

#include "net/json_parser.h"

namespace marivex::net::ToolFunc {
namespace {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  // Summed in 64 bits because signed 32-bit overflow is undefined; 2147483647 + 1 then stays at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

NullableString RemoveSuffix(const NullableString& s) {
  if (!s) return std::nullopt;
  // Without a dot, find returns npos and substr keeps the whole text; "a.b.c" gives "a".
  return s->substr(0, s->find('.'));
}

std::string RuleId2SpriteName(int id) {
  // Ids 8 to 12 repeat the cities of 1 to 5; 6, 7 and the rest give an empty name.
  switch (id) {
    case 1:
    case 8:
      return "shanghai";
    case 2:
    case 9:
      return "tokyo";
    case 3:
    case 10:
      return "moscow";
    case 4:
    case 11:
      return "newyork";
    case 5:
    case 12:
      return "jakarta";
    default:
      return "";
  }
}

std::string RuleId2CupName(int id) {
  // Id 8 gives "cup1" and 12 gives "cup5".
  if (id >= 8 && id <= 12) return "cup" + std::to_string(id - 7);
  return "";
}

bool ExpressionFilter(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool word =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) return false;
  }
  return true;
}

std::string ConvertInt2Time(int seconds) {
  const int minutes = seconds / 60;
  // 125 seconds split into 2 and 5, giving "2:05"; minutes never roll into hours, so 3600 gives
  // "60:00".
  const int rest = seconds - 60 * minutes;
  return std::to_string(minutes) + ":" + (rest <= 9 ? "0" : "") + std::to_string(rest);
}

std::optional<PlayerData> stringToPlayerData(std::string_view text) {
  return JsonParser::ToObject<PlayerData>(text);
}

std::string playerDataToString(const std::optional<PlayerData>& data) {
  return data ? JsonParser::ToString(*data) : "null";
}

bool IsHaveAward(const std::optional<DataAward>& award) {
  // Only the list's presence is tested, so an empty one counts even though GetAwardItems then
  // returns nothing for it.
  return award && (award->awardItems || award->gold > 0 || award->energy > 0);
}

std::vector<DataAwardItem> GetAwardItems(const DataAward& award) {
  std::vector<DataAwardItem> items;
  // The amount comes first in the braces, then the id.
  if (award.gold > 0) items.push_back({award.gold, kGoldItemId});
  if (award.energy > 0) items.push_back({award.energy, kEnergyItemId});
  if (award.awardItems) {
    for (const DataAwardItem& item : *award.awardItems) {
      if (item.itemNum > 0) items.push_back(item);
    }
  }
  return items;
}

void PlayerAddAward(const DataAward& award, PlayerInfo& player) {
  if (!player.userData) return;
  player.userData->money = SaturatingAdd(player.userData->money, award.gold);
  player.userData->energy = SaturatingAdd(player.userData->energy, award.energy);
}

}  // namespace marivex::net::ToolFunc
