/*
 * Tests how the device layer works out the system language, the data folder and a persistent id.
 * The fixture clears the environment variables involved and resets the settings; each test then
 * sets what it needs and asks SystemLanguage, DataFolder or UniqueIdentifier. Calling Configure
 * again stands for a new start of the program, because the id is then read from its file again.
 * The id tests compare the returned value with the device_id file and count the error lines
 * logged.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace marivex::device {
namespace {

namespace fs = std::filesystem;

// The order matters twice: the first three are the locale variables from strongest to weakest,
// which the locale test indexes as 0 to 2, and saved_ matches this array by position.
const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "XDG_DATA_HOME", "HOME"};

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The third group must start with 4 (the version) and the fourth with 8, 9, a or b (the variant).
// Only lower case passes, and regex_match needs the whole text to fit, so an id with its line end
// still attached fails.
bool LooksLikeUuidV4(const std::string& text) {
  static const std::regex form(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(text, form);
}

// Every test starts from no overrides, no locale and no data-folder variables, in a fresh temp
// folder, and leaves the process environment as it found it.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The value is copied at once because later changes to the environment may invalidate the
      // pointer. An empty optional means unset, which differs from set but empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    std::string pattern = (fs::temp_directory_path() / "marivex-device-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Configure({});
  }

  void TearDown() override {
    Configure({});
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      // A variable that was unset has to be removed again; restoring it as an empty string would
      // leave the environment changed.
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  static void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

  // Starts from default settings, so a language override set earlier is dropped as well.
  static void UseDataFolder(const fs::path& folder) {
    DeviceSettings settings;
    settings.dataDirOverride = folder;
    Configure(settings);
  }

  // The id a start finds with `content` in "device_id", and the error lines it logs.
  std::string IdFromFile(const std::string& content, std::vector<std::string>& errors) const {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the id is asked for.
    std::ofstream(folder_ / "device_id", std::ios::binary) << content;
    UseDataFolder(folder_);
    log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors.emplace_back(line);
    });
    const std::string id = UniqueIdentifier();
    // The sink refers to the caller's errors vector, so it must be taken out before this call
    // returns.
    log::SetSink(std::move(previous));
    return id;
  }

  fs::path folder_;
  std::vector<std::optional<std::string>> saved_;
};

struct LocaleCase {
  const char* locale;
  const char* language;
};

// The locale is passed in, so this test needs no environment fixture. The table shows that
// codeset, modifier and letter case do not matter, and that a dash works like an underscore. A
// script beats a region: zh-Hans-HK is simplified although zh_HK is traditional. Empty, C and
// POSIX count as English, while a code not known gives Unknown.
TEST(LanguageOfLocale, NamesTheLanguageOfEveryLocaleForm) {
  const LocaleCase cases[] = {
      {"pt_BR.UTF-8", "Portuguese"},
      {"pt", "Portuguese"},
      {"zh_CN", "ChineseSimplified"},
      {"zh_CN.GB2312", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh_Hans", "ChineseSimplified"},
      {"zh-Hans-HK", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh_Hant", "ChineseTraditional"},
      {"zh-TW", "ChineseTraditional"},
      {"zh", "Chinese"},
      {"zh.UTF-8", "Chinese"},
      {"fr", "French"},
      {"fr_CA.UTF-8@euro", "French"},
      {"es_ES.UTF-8", "Spanish"},
      {"nl_NL", "Dutch"},
      {"ru", "Russian"},
      {"ru_RU.KOI8-R", "Russian"},
      {"en_US.UTF-8", "English"},
      {"EN_gb", "English"},
      {"ro_RO", "Romanian"},
      {"cs_CZ.UTF-8", "Czech"},
      {"da_DK", "Danish"},
      {"de_DE@euro", "German"},
      {"it_IT", "Italian"},
      {"ja_JP.eucJP", "Japanese"},
      {"ko_KR.UTF-8", "Korean"},
      {"sr_RS@latin", "Serbian"},
      {"nb_NO", "Norwegian"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"xx_YY", "Unknown"},
      {"klingon", "Unknown"},
      {"_US", "Unknown"},
  };
  for (const LocaleCase& entry : cases) {
    EXPECT_EQ(LanguageOfLocale(entry.locale), entry.language) << "locale \"" << entry.locale << '"';
  }
}

// A null pointer stands for an unset variable and "" for one that is set but empty; both must let
// the next variable decide.
struct EnvironmentCase {
  const char* all;
  const char* messages;
  const char* lang;
  const char* language;
};

TEST_F(DeviceTest, FirstSetLocaleVariableDecidesInPosixOrder) {
  const EnvironmentCase cases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", "French"},
      {"", "de_DE.UTF-8", "ru_RU.UTF-8", "German"},
      {nullptr, "de_DE.UTF-8", "ru_RU.UTF-8", "German"},
      {nullptr, "", "ru_RU.UTF-8", "Russian"},
      {nullptr, nullptr, "zh_TW.UTF-8", "ChineseTraditional"},
      {"", "", "", "English"},
      {nullptr, nullptr, nullptr, "English"},
  };
  for (const EnvironmentCase& entry : cases) {
    // Must stay in the order of the first three kVariables, since the loop pairs them by index.
    const char* values[] = {entry.all, entry.messages, entry.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        Set(kVariables[i], values[i]);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
    EXPECT_EQ(SystemLanguage(), entry.language) << "expected " << entry.language;
  }
}

TEST_F(DeviceTest, LangOverrideBeatsTheLocaleUntilCleared) {
  // The locale stays French throughout, so each other answer can only come from the override, and
  // French must return once that is cleared.
  Set("LC_ALL", "fr_FR.UTF-8");
  DeviceSettings settings;
  settings.languageOverride = "ru";
  Configure(settings);
  EXPECT_EQ(SystemLanguage(), "Russian");
  settings.languageOverride = "zh_TW";
  Configure(settings);
  EXPECT_EQ(SystemLanguage(), "ChineseTraditional");
  Configure({});
  EXPECT_EQ(SystemLanguage(), "French");
}

TEST_F(DeviceTest, DataFolderComesFromXdgDataHomeAndIsCreated) {
  // HOME is set too, so the result shows that XDG_DATA_HOME wins and not merely that it is the one
  // available.
  Set("HOME", (folder_ / "home").string());
  Set("XDG_DATA_HOME", (folder_ / "xdg").string());
  EXPECT_EQ(DataFolder(), folder_ / "xdg" / "marivex");
  EXPECT_TRUE(fs::is_directory(folder_ / "xdg" / "marivex"));
}

TEST_F(DeviceTest, DataFolderFallsBackToHomeWhenXdgIsUnsetEmptyOrRelative) {
  Set("HOME", (folder_ / "home").string());
  const fs::path expected = folder_ / "home" / ".local" / "share" / "marivex";
  // The cast gives all three elements the type const char*; a bare nullptr would keep the list's
  // type from being deduced.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    if (xdg) {
      Set("XDG_DATA_HOME", xdg);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(DataFolder(), expected) << "XDG_DATA_HOME=" << (xdg ? xdg : "(unset)");
  }
  EXPECT_TRUE(fs::is_directory(expected));
  // The relative value must be ignored altogether, not used to make a folder under the working
  // directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

TEST_F(DeviceTest, DataDirOverrideBeatsTheEnvironmentAndIsMadeAbsolute) {
  Set("XDG_DATA_HOME", (folder_ / "xdg").string());
  UseDataFolder(folder_ / "chosen" / "deep");
  EXPECT_EQ(DataFolder(), folder_ / "chosen" / "deep");
  EXPECT_TRUE(fs::is_directory(folder_ / "chosen" / "deep"));
  // The folder that lost to the override must not be created on the side.
  EXPECT_FALSE(fs::exists(folder_ / "xdg"));

  const fs::path previous = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks. Both
  // the configuring and the lookup happen while it is folder_, which is what the relative path is
  // resolved against.
  fs::current_path(folder_);
  UseDataFolder("relative-data");
  const fs::path resolved = DataFolder();
  fs::current_path(previous);
  EXPECT_EQ(resolved, folder_ / "relative-data");
  EXPECT_TRUE(resolved.is_absolute());
}

TEST_F(DeviceTest, UniqueIdentifierIsAV4UuidKeptInTheDataFolder) {
  UseDataFolder(folder_);
  const std::string id = UniqueIdentifier();
  EXPECT_TRUE(LooksLikeUuidV4(id)) << id;
  EXPECT_EQ(UniqueIdentifier(), id);
  EXPECT_EQ(ReadText(folder_ / "device_id"), id + "\n");

  // A restart reads the same id back.
  UseDataFolder(folder_);
  EXPECT_EQ(UniqueIdentifier(), id);
  EXPECT_EQ(ReadText(folder_ / "device_id"), id + "\n");
}

TEST_F(DeviceTest, EachDataFolderGetsItsOwnRandomId) {
  std::set<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    UseDataFolder(folder_ / std::to_string(i));
    const std::string id = UniqueIdentifier();
    EXPECT_TRUE(LooksLikeUuidV4(id)) << id;
    ids.insert(id);
  }
  // Eight different ids rule out one derived from the machine or from a fixed seed.
  EXPECT_EQ(ids.size(), 8u);
}

TEST_F(DeviceTest, DamagedIdFileIsReplacedByAFreshId) {
  // The third entry is 36 characters long, just like a real id, so a check of the length alone
  // would accept it.
  const std::string damaged[] = {
      "",
      "not an id",
      "0123e4567-e89b-42d3-a456-42661417400",  // one digit too many at the front, one short
      "123e4567-e89b-12d3-a456-426614174000",  // version 1
      "123E4567-E89B-42D3-A456-426614174000",  // not written by us
  };
  for (const std::string& content : damaged) {
    std::vector<std::string> errors;
    const std::string id = IdFromFile(content, errors);

    EXPECT_TRUE(LooksLikeUuidV4(id)) << "from \"" << content << "\": " << id;
    EXPECT_EQ(ReadText(folder_ / "device_id"), id + "\n");
    EXPECT_EQ(errors.size(), 1u) << "from \"" << content << '"';
    // A second start must find the replacement valid and keep it, not make yet another id.
    UseDataFolder(folder_);
    EXPECT_EQ(UniqueIdentifier(), id);
  }
}

TEST_F(DeviceTest, AnIdFileIsJudgedByItsFirstBytesOnly) {
  const std::string id = "123e4567-e89b-42d3-a456-426614174000";
  struct Case {
    const char* name;
    std::string content;
    bool kept;  // the id is read back; otherwise a fresh one replaces it
  };
  // The kept rows have the id followed by a line end near the start: id, 80 blanks and a line end
  // are 117 bytes. Whatever comes after that line end, even a megabyte, is ignored. The refused
  // rows have no line end within the limit, or have the id on a later line.
  const Case cases[] = {
      {"id and line end", id + "\n", true},
      {"id and Windows line end", id + "\r\n", true},
      {"id, blanks and line end within the limit", id + std::string(80, ' ') + "\n", true},
      {"id and more lines", id + "\n" + std::string(1 << 20, 'x'), true},
      {"id and blanks beyond the limit", id + std::string(1 << 20, ' '), false},
      {"a single line of 16 MB", std::string(16 << 20, 'a'), false},
      {"id after a long first line", std::string(200, ' ') + "\n" + id + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    const std::string read = IdFromFile(c.content, errors);
    if (c.kept) {
      EXPECT_EQ(read, id);
      EXPECT_TRUE(errors.empty());
    } else {
      // The last row does contain this id, so getting a different one shows that the second line
      // was not searched.
      EXPECT_NE(read, id);
      EXPECT_TRUE(LooksLikeUuidV4(read)) << read;
      EXPECT_EQ(ReadText(folder_ / "device_id"), read + "\n");
      EXPECT_EQ(errors.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace marivex::device
