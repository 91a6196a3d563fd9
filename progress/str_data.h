#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marivex {

struct GameDB;

// Text ids: the value is the index into every language's table.
enum class STR : int32_t {
  NONE = 0,
  SHOPBUYBYMONEY = 1,
  SHOPNEEDSCORETIP = 2,
  SHOPNEEDCOMBOTIP = 3,
  SHOPNOTENOUGHMONEY = 4,
  SHOPNEEDREWARDTIMESTIP = 5,
  SHOPGETITEMTIP = 6,
  SHOPNEEDNUMBERTIP = 7,
  SHOPNEEDSPEEDTIP = 8,
  TAPTOSTART = 9,
  TAPTOSTARTTIP = 10,
  SKIN = 11,
  TAIL = 12,
  ROAD = 13,
  COMBO = 14,
  SCORE = 15,
  BEST = 16,
  REVIVE = 17,
  GUIDETIP1 = 18,
  GUIDETIP2 = 19,
  GUIDETIP3 = 20,
  GUIDETIP4 = 21,
  BONUSBALL = 22,
  GOTOSHOPBTNTEXT = 23,
  ENTER_YOUR_NAME = 24,
  PRTOCOL_TITLE = 25,
  USER_PROTOCOL = 26,
  RANKING_TITLE = 27,
  RANKING_RANK = 28,
  RANKING_NAME = 29,
  RANKING_SCORE = 30,
  MY_RANK = 31,
  OK = 32,
  NEWMILESTONE = 33,
  NEWRECORD = 34,
  RANKGETDATAFAIL = 35,
  MANTRA8 = 36,
  NICKNAME = 37,
  REVIVETIP = 38,
  RANK = 39,
  RISINGUPNEEDSCORE = 40,
  CHEST_REWARD_NUMBER = 41,
  CHESTREWARD_TOP_TIP1 = 42,
  CHESTREWARD_TOP_TIP2 = 43,
  CHESTREWARD_AGAIN_TIP1 = 44,
  CHESTREWARD_AGAIN_TIP2 = 45,
  CHESTREWARD_REDUCE_COUNTDOWN = 46,
  CHESTREWARD_REDUCE_TIP = 47,
  NO_AD_CAN_SHOW = 48,
  SPIN_AGAIN = 49,
  NEXT_SPIN = 50,
  SUPPORT_TIP = 51,
  SUPPORT_REWARD_TIP = 52,
  NICKNAME_TOO_LONG = 53,
};

// Every table holds exactly this many entries, one per STR value.
inline constexpr int kStrCount = 54;

// The member names, indexed by value; the shop turns a ShopItemGroup into its text by name.
const std::array<std::string_view, kStrCount>& StrNames();
std::string_view StrName(STR id);
std::optional<STR> StrFromName(std::string_view name);

enum class Language : int32_t { CN = 0, EN = 1, FR = 2, PT = 3, ES = 4, NL = 5, RU = 6 };

// One argument of a formatted text: a whole number or a text.
struct StrArg {
  StrArg(int32_t number) : text(std::to_string(number)) {}
  StrArg(std::string_view value) : text(value) {}
  StrArg(const char* value) : text(value) {}
  StrArg(const std::string& value) : text(value) {}
  std::string text;
};

// The localised text lookup. Static: the tables belong to the game database, which must outlive
// every lookup (start-up keeps it for the whole process).
class StrData {
 public:
  // Set once the tables are registered; writable so that start-up can force a new registration.
  static inline bool isInit = false;

  // Registers the seven tables of `db` (kept by reference, not copied) and builds the character
  // set. Later calls do nothing.
  static void init(const GameDB& db);

  // The device language, asked anew on every call.
  static Language GetLanguage();
  // The table of the current language; empty before init.
  static const std::vector<std::string>& GetStrData();
  static const std::string& GetStr(STR index);
  // Composite format: every "{0}" (and "{1}") is replaced by the argument.
  static std::string GetStr(STR index, const StrArg& value);
  static std::string GetStr(STR index, const StrArg& value, const StrArg& value2);
  // GetStr(index, value) written over `text`, whose storage is reused: for texts that change
  // every second.
  static void FormatInto(std::string& text, STR index, const StrArg& value);
  // 0 for Chinese pictures, 1 for English ones.
  static int32_t GetSpriteLanguage();
  static bool IsChinese();
  // Every distinct character of the current language's table, then a fixed keyboard set; built
  // once, for the font atlas.
  static const std::string& getAllCharacters();

  // Forgets the registration and the character set.
  static void ResetForTests();

 private:
  static inline std::vector<const std::vector<std::string>*> strData;
  static inline std::optional<std::string> allCharacters;
};

}  // namespace marivex
