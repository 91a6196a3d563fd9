/*
 * Checks that the statistics manager splits an event into one report per parameter, adds the
 * device identifier, and writes each report as a line of JSON. A test sends events through a
 * manager with a fixed identifier and clock, then reads the log back from a temporary folder and
 * compares the pairs found for an event. Other tests look at the reports kept in memory, which go
 * on being collected when the log cannot be written or no path is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/statistics_manager.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDeviceId = "0f8c2a4e-5b7d-4c1e-9a3f-2d6b8e1c7a90";
// A fixed time lets whole lines be compared exactly.
constexpr std::int64_t kNowMs = 1'700'000'000'123;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A fresh temp folder for the log, the error lines logged, and the lines of the log read back.
class StatisticsManagerTest : public ::testing::Test {
 protected:
  fs::path LogFile() const { return folder_ / StatisticsManager::kFileName; }
  // Returning the temporary directly constructs the manager in the caller's place, with no move,
  // so the address it registers as the instance stays right. When the result is used without a
  // name, the manager is gone at the end of that statement.
  StatisticsManager MakeManager(fs::path file) const {
    return StatisticsManager(std::move(file), kDeviceId, [] { return kNowMs; });
  }

  // Every line must be one JSON object; a line that is not fails the test.
  std::vector<nlohmann::json> ReadLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(LogFile());
    for (std::string line; std::getline(in, line);) {
      EXPECT_TRUE(nlohmann::json::accept(line)) << line;
      // EXPECT_TRUE does not stop the function, and parse throws on bad input, so the line is
      // checked again before it is parsed.
      if (nlohmann::json::accept(line)) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
  }
  // The (param, value) pairs of the lines of one event, in the order written.
  Pairs ParamsOf(const std::vector<nlohmann::json>& lines, std::string_view event) const {
    Pairs params;
    for (const nlohmann::json& line : lines) {
      // Both fields are converted to strings, which throws for any other JSON type. Numbers
      // therefore have to be written as text, 7 as "7".
      if (line.at("event") == event) params.emplace_back(line.at("param"), line.at("value"));
    }
    return params;
  }

  test::TempFolder folder_{"marivex-analytics"};
  test::LogCapture log_;
  std::vector<std::string>& errors_ = log_.errors;
};

TEST_F(StatisticsManagerTest, EachParameterIsOneReportAndTheDeviceIdComesLast) {
  struct Case {
    const char* event;
    EventParams params;
    Pairs expected;
  };
  const Case cases[] = {
      {"BuyItem",
       {{"itemId", 7}, {"item.type", 2}},
       {{"itemId", "7"}, {"item.type", "2"}, {"deviceUniqueIdentifier", kDeviceId}}},
      {"Support", {}, {{"deviceUniqueIdentifier", kDeviceId}}},
      {"PalyerDead",
       {{"score", 1234}, {"life", 2}, {"time", "37.5"}},
       {{"score", "1234"}, {"life", "2"}, {"time", "37.5"}, {"deviceUniqueIdentifier", kDeviceId}}},
      {"ShowAD", {{"Type", "Revive"}}, {{"Type", "Revive"}, {"deviceUniqueIdentifier", kDeviceId}}},
  };
  {
    StatisticsManager statistics = MakeManager(LogFile());
    for (const Case& c : cases) statistics.OnEvent(c.event, c.params);
  }
  const std::vector<nlohmann::json> lines = ReadLines();
  for (const Case& c : cases) EXPECT_EQ(ParamsOf(lines, c.event), c.expected) << c.event;
  // Each event makes one line per parameter plus one for the device identifier: 2 + 1, 0 + 1, 3 +
  // 1 and 1 + 1, ten in all.
  EXPECT_EQ(lines.size(), 3u + 1u + 4u + 2u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StatisticsManagerTest, ALineCarriesTheEventNameParameterValueAndTime) {
  MakeManager(LogFile()).OnEvent("ReStart");
  const std::vector<nlohmann::json> lines = ReadLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"event", "ReStart"},
                                      {"param", "deviceUniqueIdentifier"},
                                      {"value", kDeviceId},
                                      {"time", kNowMs}}));
}

TEST_F(StatisticsManagerTest, AChestAdvertisementWatchedToTheEndMakesTwoReportsPerEvent) {
  StatisticsManager statistics = MakeManager(LogFile());
  const EventParams chest{{"Type", "Chest"}};
  statistics.OnEvent("ShowAD", chest);
  statistics.OnEvent("FinishAD", chest);
  const Pairs expected{{"Type", "Chest"}, {"deviceUniqueIdentifier", kDeviceId}};
  // The manager is still alive here, so the lines must have reached the file by the time OnEvent
  // returns and not only when it is destroyed.
  const std::vector<nlohmann::json> lines = ReadLines();
  EXPECT_EQ(ParamsOf(lines, "ShowAD"), expected);
  EXPECT_EQ(ParamsOf(lines, "FinishAD"), expected);
}

// The given identifier keeps both its value and its place, first here, instead of moving to the
// end.
TEST_F(StatisticsManagerTest, ADeviceIdTheSenderGaveIsKeptAndNotAddedAgain) {
  MakeManager(LogFile()).OnEvent("SkipAD",
                                 {{"deviceUniqueIdentifier", "given"}, {"Type", "Revive"}});
  EXPECT_EQ(ParamsOf(ReadLines(), "SkipAD"),
            (Pairs{{"deviceUniqueIdentifier", "given"}, {"Type", "Revive"}}));
}

// std::map sorts by key, and '.' comes before 'I', so "item.type" is reported ahead of "itemId"
// although it is listed second.
TEST_F(StatisticsManagerTest, AMapOfNumbersIsReportedInDecimalInTheMapsOrder) {
  MakeManager(LogFile()).OnEvent("UseItem",
                                 std::map<std::string, int>{{"itemId", -12}, {"item.type", 3}});
  EXPECT_EQ(ParamsOf(ReadLines(), "UseItem"),
            (Pairs{{"item.type", "3"}, {"itemId", "-12"}, {"deviceUniqueIdentifier", kDeviceId}}));
}

TEST_F(StatisticsManagerTest, TextsThatBreakJsonStillMakeReadableLines) {
  // Holds a quote, a backslash, a line break, a control character and two bytes that are not valid
  // UTF-8. A raw line break would split the record in two, and nlohmann::json throws by default
  // when it writes invalid UTF-8.
  const std::string nickname = std::string("a\"b\\c\nd\x01") + "\xff\xfe";
  MakeManager(LogFile()).OnEvent("Register", {{"name", nickname}, {"note", "\xc3\xa9t\xc3\xa9"}});
  const Pairs params = ParamsOf(ReadLines(), "Register");
  ASSERT_EQ(params.size(), 3u);
  // The first eight bytes are the valid part and must come back unchanged. What stands in for the
  // two invalid bytes is left open.
  EXPECT_EQ(params[0].second.substr(0, 8), "a\"b\\c\nd\x01");
  EXPECT_EQ(params[1].second, "\xc3\xa9t\xc3\xa9");
}

// The two managers follow one another on the same path, so the second must open the file for
// appending; truncating it would leave one line.
TEST_F(StatisticsManagerTest, ANewSessionAppendsToTheLog) {
  MakeManager(LogFile()).OnEvent("StartGame");
  MakeManager(LogFile()).OnEvent("StartGame");
  EXPECT_EQ(ReadLines().size(), 2u);
}

TEST_F(StatisticsManagerTest, TheDataFolderIsCreatedWhenMissing) {
  const fs::path nested = folder_ / "new" / "deeper" / StatisticsManager::kFileName;
  MakeManager(nested).OnEvent("StartGame");
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StatisticsManagerTest, ALogThatCannotBeWrittenIsReportedOnceAndTheGameGoesOn) {
  struct Case {
    const char* why;
    fs::path file;
  };
  fs::create_directories(folder_ / "a-folder");
  // A folder cannot be opened as a file, so the first case fails on opening. On Linux /dev/full
  // opens normally but refuses each write for lack of space, so the second fails later. Where that
  // device does not exist, the loop skips the case.
  const Case cases[] = {{"cannot be opened", folder_ / "a-folder"},
                        {"opens but every write fails", "/dev/full"}};
  for (const Case& c : cases) {
    if (!fs::exists(c.file)) continue;
    errors_.clear();
    StatisticsManager statistics = MakeManager(c.file);
    for (int i = 0; i < 5; ++i) statistics.OnEvent("BuyItem", {{"itemId", i}, {"item.type", 1}});
    EXPECT_EQ(errors_.size(), 1u) << c.why;
    EXPECT_TRUE(statistics.writeFailed()) << c.why;
    // Five events of two parameters and the identifier make 15 reports, counted although none
    // could be written.
    EXPECT_EQ(statistics.totalReports(), 15u) << c.why;
    ASSERT_FALSE(statistics.reports().empty());
    EXPECT_EQ(statistics.reports().back().param, "deviceUniqueIdentifier");
  }
}

TEST_F(StatisticsManagerTest, WithoutAFileTheReportsStayInMemoryOnly) {
  StatisticsManager statistics(
      fs::path(), kDeviceId, [] { return kNowMs; }, 4);
  for (int i = 0; i < 3; ++i) statistics.OnEvent("StartGame", {{"n", i}});
  EXPECT_EQ(statistics.totalReports(), 6u);
  ASSERT_EQ(statistics.reports().size(), 4u) << "only the last ones are kept";
  EXPECT_EQ(statistics.reports().front().value, "1");
  EXPECT_EQ(statistics.reports().front().timeMs, kNowMs);
  EXPECT_FALSE(statistics.writeFailed());
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StatisticsManagerTest, InstanceLivesWithTheManager) {
  {
    // An empty path means memory only, so this test leaves no file behind. The scope ends the
    // manager's life before Instance() is expected to be null.
    StatisticsManager statistics = MakeManager({});
    EXPECT_EQ(StatisticsManager::Instance(), &statistics);
    statistics.SetAccountName("Nick");
  }
  EXPECT_EQ(StatisticsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace marivex
