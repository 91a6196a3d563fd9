#include "progress/str_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "progress/game_db.h"

namespace marivex {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

static_assert(static_cast<int32_t>(STR::NONE) == 0);
static_assert(static_cast<int32_t>(STR::SKIN) == 11);
static_assert(static_cast<int32_t>(STR::CHEST_REWARD_NUMBER) == 41);
static_assert(static_cast<int32_t>(STR::NICKNAME_TOO_LONG) == kStrCount - 1);
static_assert(static_cast<int32_t>(Language::CN) == 0 && static_cast<int32_t>(Language::EN) == 1 &&
              static_cast<int32_t>(Language::FR) == 2 && static_cast<int32_t>(Language::PT) == 3 &&
              static_cast<int32_t>(Language::ES) == 4 && static_cast<int32_t>(Language::NL) == 5 &&
              static_cast<int32_t>(Language::RU) == 6);
static_assert(static_cast<int32_t>(ShopItemGroup::SKIN) == 1 &&
              static_cast<int32_t>(ShopItemGroup::TAIL) == 2 &&
              static_cast<int32_t>(ShopItemGroup::ROAD) == 3);

// Entry i of the table of language L reads "L i"; the chest entry takes an argument.
std::vector<std::string> Table(const std::string& language) {
  std::vector<std::string> table;
  for (int i = 0; i < kStrCount; ++i) table.push_back(language + " " + std::to_string(i));
  // Overwrites the numbered text, so entry 41 of the EN table reads "EN free {0}" instead of "EN
  // 41".
  table[static_cast<std::size_t>(STR::CHEST_REWARD_NUMBER)] = language + " free {0}";
  return table;
}

// The tag follows the language code, so MakeDB("-other") gives "EN-other 32" where the plain
// database gives "EN 32". That makes it visible which database a lookup used.
GameDB MakeDB(const std::string& tag = "") {
  GameDB db;
  db.strTableCN = Table("CN" + tag);
  db.strTableEN = Table("EN" + tag);
  db.strTableFR = Table("FR" + tag);
  db.strTablePT = Table("PT" + tag);
  db.strTableES = Table("ES" + tag);
  db.strTableNL = Table("NL" + tag);
  db.strTableRU = Table("RU" + tag);
  return db;
}

// Replaces the whole settings object, so device settings other than the locale return to their
// defaults.
void SetDeviceLocale(const std::string& locale) {
  device::DeviceSettings settings;
  settings.languageOverride = locale;
  device::Configure(settings);
}

// Counts characters in UTF-8 by skipping continuation bytes, whose top two bits are 10. For
// example "bä" has three bytes, 62 C3 A4; A4 is skipped and the result is 2. The input must be
// valid UTF-8 for the count to mean characters.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

class StrDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StrData::ResetForTests();
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed; otherwise later log lines would reach dead vectors.
    previousSink_ = log::SetSink([this](log::Level level, std::string_view line) {
      (level == log::Level::Error ? errors_ : lines_).emplace_back(line);
    });
    SetDeviceLocale("en_US");
  }
  void TearDown() override {
    // Clears the static state while db_ is still alive, because StrData refers to its tables
    // rather than to copies.
    StrData::ResetForTests();
    log::SetSink(previousSink_);
    device::Configure({});
  }

  GameDB db_ = MakeDB();
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
  log::Sink previousSink_;
};

struct LocaleCase {
  const char* locale;
  Language language;
};

class DeviceLanguageTest : public StrDataTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(DeviceLanguageTest, SelectsTheTableOfTheDeviceLanguage) {
  const LocaleCase& c = GetParam();
  StrData::init(db_);
  // The locale changes after init, so the table must be chosen at lookup and not fixed by init.
  SetDeviceLocale(c.locale);

  EXPECT_EQ(StrData::GetLanguage(), c.language);
  // Ordered by Language value: CN is 0 and RU is 6, which makes the cast below a valid index.
  const std::vector<std::string>* expected[] = {&db_.strTableCN, &db_.strTableEN, &db_.strTableFR,
                                                &db_.strTablePT, &db_.strTableES, &db_.strTableNL,
                                                &db_.strTableRU};
  const std::vector<std::string>& table = *expected[static_cast<int>(c.language)];
  EXPECT_EQ(&StrData::GetStrData(), &table) << "the tables are shared, not copied";
  EXPECT_EQ(StrData::GetStr(STR::SKIN), table[11]);
  // Sprites come in just two sets: 0 for Chinese, and 1 shared by the other six languages.
  EXPECT_EQ(StrData::GetSpriteLanguage(), c.language == Language::CN ? 0 : 1);
  EXPECT_EQ(StrData::IsChinese(), c.language == Language::CN);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DeviceLanguageTest,
    ::testing::Values(LocaleCase{"zh_CN", Language::CN}, LocaleCase{"zh_TW", Language::CN},
                      LocaleCase{"zh", Language::CN}, LocaleCase{"fr_FR", Language::FR},
                      LocaleCase{"pt_BR", Language::PT}, LocaleCase{"pt_PT", Language::PT},
                      LocaleCase{"es_ES", Language::ES}, LocaleCase{"nl_NL", Language::NL},
                      LocaleCase{"ru_RU", Language::RU}, LocaleCase{"en_GB", Language::EN},
                      LocaleCase{"ro_RO", Language::EN}, LocaleCase{"cs_CZ", Language::EN},
                      LocaleCase{"da_DK", Language::EN}, LocaleCase{"C", Language::EN},
                      LocaleCase{"tlh", Language::EN}),
    [](const auto& info) {
      std::string name = info.param.locale;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(StrDataTest, LanguageIsAskedAnewOnEveryLookup) {
  StrData::init(db_);
  EXPECT_EQ(StrData::GetStr(STR::COMBO), "EN 14");
  SetDeviceLocale("ru_RU");
  EXPECT_EQ(StrData::GetStr(STR::COMBO), "RU 14");
}

TEST_F(StrDataTest, SecondInitKeepsTheFirstTables) {
  StrData::init(db_);
  const GameDB other = MakeDB("-other");
  // A repeated init is ignored. Had it replaced the tables, the lookup below would give "EN-other
  // 32".
  StrData::init(other);
  EXPECT_TRUE(StrData::isInit);
  EXPECT_EQ(StrData::GetStr(STR::OK), "EN 32");
}

TEST_F(StrDataTest, FormatsOneArgument) {
  StrData::init(db_);
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, 50), "EN free 50");
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, "05:07:09"), "EN free 05:07:09");
  SetDeviceLocale("fr");
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, -3), "FR free -3");
}

TEST_F(StrDataTest, FormatsTwoArgumentsAndKeepsBracesInArguments) {
  // The entry is changed before init. It uses {0} twice and {1} first, so placeholders must be
  // matched by number and may repeat.
  db_.strTableEN[static_cast<std::size_t>(STR::RANK)] = "{1} of {0}, {0}";
  StrData::init(db_);
  EXPECT_EQ(StrData::GetStr(STR::RANK, 7, "me"), "me of 7, 7");
  // Inserted text is not scanned again, so an argument that looks like a placeholder stays as it
  // is.
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, "{0}"), "EN free {0}");
  EXPECT_EQ(StrData::GetStr(STR::OK, 1), "EN 32") << "an entry without a placeholder";
}

TEST_F(StrDataTest, BeforeInitLookupsGiveEmptyTextsAndLogAnError) {
  EXPECT_TRUE(StrData::GetStrData().empty());
  EXPECT_EQ(StrData::GetStr(STR::SCORE), "");
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, 5), "");
  // Three lookups leave two errors, and the first names SCORE, so asking for the whole table adds
  // none.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_THAT(errors_[0], HasSubstr("SCORE"));
}

TEST_F(StrDataTest, CharacterSetIsTheTableDistinctThenTheFixedKeys) {
  // Emptying the table leaves three entries to supply characters. Collected in order of first
  // appearance, "ab", "bä" and "a€" give a, b, ä, €; the second b and a are skipped.
  for (std::string& entry : db_.strTableEN) entry.clear();
  db_.strTableEN[1] = "ab";
  db_.strTableEN[2] = "bä";
  db_.strTableEN[3] = "a\xE2\x82\xAC";  // €
  StrData::init(db_);

  const std::string& characters = StrData::getAllCharacters();
  const std::string distinct = "ab\xC3\xA4\xE2\x82\xAC";
  ASSERT_THAT(characters, StartsWith(distinct + "1234567890asdfghjklqwertyuiopzxcvbnmQWERTY"));
  const std::string fixed = characters.substr(distinct.size());
  // The fixed part holds multi-byte punctuation, so its length is checked in characters, not in
  // bytes.
  EXPECT_EQ(CodePoints(fixed), 129u);
  for (const char* mark : {"\xEF\xBC\x81", "\xEF\xBF\xA5", "\xE2\x80\xA6", "\xE3\x80\x8A",
                           "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE3\x80\x82", "~", "`", "\\"}) {
    EXPECT_THAT(fixed, HasSubstr(mark));
  }
  ASSERT_FALSE(lines_.empty());
  // Building the set also logs it at a level other than Error, and that must be the last such
  // line.
  EXPECT_EQ(lines_.back(), ">>>" + characters);
}

TEST_F(StrDataTest, CharacterSetIsBuiltOnceForTheStartUpLanguage) {
  // This letter occurs in the Russian table alone, so its absence shows that the set was built
  // from the English one and not rebuilt after the locale change.
  db_.strTableRU[5] = "\xD0\x96";  // Ж
  StrData::init(db_);
  const std::string atStartUp = StrData::getAllCharacters();
  SetDeviceLocale("ru_RU");
  EXPECT_EQ(StrData::getAllCharacters(), atStartUp);
  EXPECT_THAT(atStartUp, ::testing::Not(HasSubstr("\xD0\x96")));
}

TEST_F(StrDataTest, GroupNamesAreTextIds) {
  EXPECT_EQ(StrFromName("SKIN"), STR::SKIN);
  EXPECT_EQ(StrFromName("TAIL"), STR::TAIL);
  EXPECT_EQ(StrFromName("ROAD"), STR::ROAD);
  EXPECT_EQ(StrFromName("skin"), std::nullopt);
  // Each id must survive the trip to its name and back, which also rules out two ids sharing a
  // name.
  for (int i = 0; i < kStrCount; ++i) {
    EXPECT_EQ(StrFromName(StrName(static_cast<STR>(i))), static_cast<STR>(i));
  }
  EXPECT_EQ(StrName(STR::NO_AD_CAN_SHOW), "NO_AD_CAN_SHOW");
}

TEST_F(StrDataTest, ShippedTablesServeEveryLanguage) {
  const std::shared_ptr<const GameDB> shipped = LoadGameDB(MARIVEX_CONTENT_DIR);
  StrData::init(*shipped);
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, 50), "Free 50");
  SetDeviceLocale("zh_CN");
  EXPECT_EQ(StrData::GetStr(STR::SKIN), "\xE7\x9A\xAE\xE8\x82\xA4");  // 皮肤
  SetDeviceLocale("pt_BR");
  EXPECT_EQ(StrData::GetStr(STR::CHEST_REWARD_NUMBER, 50), "50 gr\xC3\xA1tis");
  SetDeviceLocale("ru_RU");
  EXPECT_EQ(StrData::GetStr(STR::NEWRECORD), shipped->strTableRU[34]);
  StrData::ResetForTests();  // the tables die with `shipped`
}

}  // namespace
}  // namespace marivex
