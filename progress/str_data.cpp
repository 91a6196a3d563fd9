#include "progress/str_data.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "progress/game_db.h"

namespace marivex {
namespace {

constexpr std::array<std::string_view, kStrCount> kStrNames = {
    "NONE",
    "SHOPBUYBYMONEY",
    "SHOPNEEDSCORETIP",
    "SHOPNEEDCOMBOTIP",
    "SHOPNOTENOUGHMONEY",
    "SHOPNEEDREWARDTIMESTIP",
    "SHOPGETITEMTIP",
    "SHOPNEEDNUMBERTIP",
    "SHOPNEEDSPEEDTIP",
    "TAPTOSTART",
    "TAPTOSTARTTIP",
    "SKIN",
    "TAIL",
    "ROAD",
    "COMBO",
    "SCORE",
    "BEST",
    "REVIVE",
    "GUIDETIP1",
    "GUIDETIP2",
    "GUIDETIP3",
    "GUIDETIP4",
    "BONUSBALL",
    "GOTOSHOPBTNTEXT",
    "ENTER_YOUR_NAME",
    "PRTOCOL_TITLE",
    "USER_PROTOCOL",
    "RANKING_TITLE",
    "RANKING_RANK",
    "RANKING_NAME",
    "RANKING_SCORE",
    "MY_RANK",
    "OK",
    "NEWMILESTONE",
    "NEWRECORD",
    "RANKGETDATAFAIL",
    "MANTRA8",
    "NICKNAME",
    "REVIVETIP",
    "RANK",
    "RISINGUPNEEDSCORE",
    "CHEST_REWARD_NUMBER",
    "CHESTREWARD_TOP_TIP1",
    "CHESTREWARD_TOP_TIP2",
    "CHESTREWARD_AGAIN_TIP1",
    "CHESTREWARD_AGAIN_TIP2",
    "CHESTREWARD_REDUCE_COUNTDOWN",
    "CHESTREWARD_REDUCE_TIP",
    "NO_AD_CAN_SHOW",
    "SPIN_AGAIN",
    "NEXT_SPIN",
    "SUPPORT_TIP",
    "SUPPORT_REWARD_TIP",
    "NICKNAME_TOO_LONG",
};

// Appended to every character set whatever the language, so that names, numbers and messages
// typed or received at run time still render: 10 digits, 52 Latin letters in keyboard-row order,
// the 32 ASCII punctuation keys, and the 18 full-width Chinese marks each followed by the ASCII
// key a Chinese input method turns into it (17 keys: both curly quotes come from one). 129 in all.
constexpr std::string_view kFixedCharacters =
    "1234567890"
    "asdfghjklqwertyuiopzxcvbnm"
    "QWERTYUIOPASDFGHJKLZXCVBNM"
    "`~!@#$%^&*()-_=+[]{}\\|;:'\",.<>/?"
    "\xEF\xBC\x81!"               // ！
    "\xEF\xBF\xA5$"               // ￥
    "\xE2\x80\xA6^"               // …
    "\xEF\xBC\x88("               // （
    "\xEF\xBC\x89)"               // ）
    "\xE2\x80\x94_"               // —
    "\xE3\x80\x90["               // 【
    "\xE3\x80\x91]"               // 】
    "\xE3\x80\x81\\"              // 、
    "\xEF\xBC\x9A:"               // ：
    "\xE2\x80\x9C\xE2\x80\x9D\""  // “ ”
    "\xEF\xBC\x9B;"               // ；
    "\xE3\x80\x8A<"               // 《
    "\xE3\x80\x8B>"               // 》
    "\xEF\xBC\x9F?"               // ？
    "\xEF\xBC\x8C,"               // ，
    "\xE3\x80\x82.";              // 。

// Length in bytes of the UTF-8 sequence that starts with `lead`; a stray continuation byte
// counts as a character of its own so that broken text cannot stall the scan.
std::size_t Utf8SequenceLength(unsigned char lead) {
  // The lead byte alone decides: 0xE4 opens a three-byte character, 0xC3 a two-byte one, and plain
  // ASCII takes one byte.
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Keeps first appearances in order, so "hello" adds h, e, l, o. The set holds views into the text,
// not copies, so the text must outlive it.
void AppendDistinctCharacters(std::string_view text, std::unordered_set<std::string_view>& seen,
                              std::string& buffer) {
  std::size_t at = 0;
  while (at < text.size()) {
    // The clamp stops a sequence cut off at the end of the text from reaching past it; the bytes
    // that are there count as one character.
    const std::size_t length =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    const std::string_view character = text.substr(at, length);
    if (seen.insert(character).second) buffer.append(character);
    at += length;
  }
}

const std::vector<std::string>& EmptyTable() {
  static const std::vector<std::string> empty;
  return empty;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// One pass over the entry, so that an argument which itself holds "{0}" or "{1}" is kept as it is.
void FormatEntryInto(std::string& text, std::string_view entry, const StrArg& value,
                     const StrArg* value2) {
  text.clear();
  text.reserve(entry.size() + value.text.size());
  std::size_t at = 0;
  while (at < entry.size()) {
    if (entry.substr(at, 3) == "{0}") {
      text.append(value.text);
      at += 3;
    } else if (value2 != nullptr && entry.substr(at, 3) == "{1}") {
      text.append(value2->text);
      at += 3;
    } else {
      text.push_back(entry[at]);
      ++at;
    }
  }
}

std::string Format(std::string_view entry, const StrArg& value, const StrArg* value2) {
  std::string text;
  FormatEntryInto(text, entry, value, value2);
  return text;
}

}  // namespace

const std::array<std::string_view, kStrCount>& StrNames() {
  return kStrNames;
}

std::string_view StrName(STR id) {
  // A negative id becomes a huge unsigned index, so the one comparison below catches both ends of
  // the range.
  const auto index = static_cast<std::size_t>(id);
  return index < kStrNames.size() ? kStrNames[index] : std::string_view();
}

std::optional<STR> StrFromName(std::string_view name) {
  for (std::size_t i = 0; i < kStrNames.size(); ++i) {
    if (kStrNames[i] == name) return static_cast<STR>(i);
  }
  return std::nullopt;
}

void StrData::init(const GameDB& db) {
  if (isInit) return;
  isInit = true;
  // The order must follow the Language values, CN at 0 to RU at 6, because GetStrData uses the
  // language as the index.
  strData = {&db.strTableCN, &db.strTableEN, &db.strTableFR, &db.strTablePT,
             &db.strTableES, &db.strTableNL, &db.strTableRU};
  // Must come after the tables are registered: the set is built only once, and built from an empty
  // table it would hold just the fixed characters.
  getAllCharacters();
}

Language StrData::GetLanguage() {
  const std::string& language = device::SystemLanguage();
  if (language == "Chinese" || language == "ChineseSimplified" ||
      language == "ChineseTraditional") {
    return Language::CN;
  }
  if (language == "French") return Language::FR;
  if (language == "Portuguese") return Language::PT;
  if (language == "Spanish") return Language::ES;
  if (language == "Dutch") return Language::NL;
  if (language == "Russian") return Language::RU;
  return Language::EN;
}

const std::vector<std::string>& StrData::GetStrData() {
  const auto language = static_cast<std::size_t>(GetLanguage());
  // Before init the list is empty, so every language ends here.
  if (language >= strData.size()) return EmptyTable();
  return *strData[language];
}

const std::string& StrData::GetStr(STR index) {
  const std::vector<std::string>& table = GetStrData();
  const auto at = static_cast<std::size_t>(index);
  if (at >= table.size()) {
    // Only reachable before init: loaded tables always hold every id.
    log::Error("no text for " + std::string(StrName(index)));
    return EmptyText();
  }
  return table[at];
}

std::string StrData::GetStr(STR index, const StrArg& value) {
  // A missing text comes back empty from GetStr and stays empty after formatting.
  return Format(GetStr(index), value, nullptr);
}

std::string StrData::GetStr(STR index, const StrArg& value, const StrArg& value2) {
  return Format(GetStr(index), value, &value2);
}

void StrData::FormatInto(std::string& text, STR index, const StrArg& value) {
  FormatEntryInto(text, GetStr(index), value, nullptr);
}

int32_t StrData::GetSpriteLanguage() {
  return GetLanguage() == Language::CN ? 0 : 1;
}

bool StrData::IsChinese() {
  return GetLanguage() == Language::CN;
}

const std::string& StrData::getAllCharacters() {
  // The first call decides the content for good; only ResetForTests lets it be built again.
  if (allCharacters) return *allCharacters;
  std::string buffer;
  // The views point into the table's strings and not into the buffer, whose storage moves as it
  // grows.
  std::unordered_set<std::string_view> seen;
  for (const std::string& entry : GetStrData()) AppendDistinctCharacters(entry, seen, buffer);
  // Appended whole, past the duplicate check, so a letter that is also in the table occurs twice.
  buffer.append(kFixedCharacters);
  allCharacters = std::move(buffer);
  log::Info(">>>" + *allCharacters);
  return *allCharacters;
}

void StrData::ResetForTests() {
  // All three go together: clearing the flag alone would let init register new tables but keep the
  // old character set.
  isInit = false;
  strData.clear();
  allCharacters.reset();
}

}  // namespace marivex
