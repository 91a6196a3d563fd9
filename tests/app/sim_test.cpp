// marivex-sim as a person runs it: a real process over a real data folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/key_value_store.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one finished process left behind: its exit status and everything it printed on either
// stream.
struct Outcome {
  // Stays -1 when the process did not exit normally, which matches none of the statuses the tests
  // expect.
  int status = -1;
  std::string out;
};

class SimTest : public testing::Test {
 protected:
  // The process id and the test name keep the folders of tests running side by side apart. The
  // removal clears leftovers of an earlier process that had the same id, so a test never starts on
  // old progress.
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("marivex-sim-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the program through the shell and waits for it to end. The arguments are not quoted, so a
  // path in them must hold no spaces or shell characters. The output file is truncated by each
  // call, so an Outcome holds one run's text only.
  Outcome Run(const std::string& arguments) const {
    const fs::path output = folder_ / "out.txt";
    // The order of the redirections matters: stderr is pointed at the file only because stdout
    // already goes there.
    const std::string command = (fs::path(MARIVEX_BIN_DIR) / "marivex-sim").string() + " " +
                                arguments + " > " + output.string() + " 2>&1";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    // The raw value is an encoded wait status, not the exit code; WEXITSTATUS has a meaning only
    // when WIFEXITED holds.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    outcome.out = text.str();
    return outcome;
  }

  // The JSON lines of a run, without the summary's timing, which is the one thing that differs.
  static std::vector<json> Lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      // Anything that is not a JSON object on its own line, such as log text from stderr, is
      // passed over, because both streams land in the same file.
      if (line.empty() || line[0] != '{') continue;
      json parsed = json::parse(line);
      // Erasing a key that is absent does nothing, so run lines and the summary can be treated
      // alike.
      parsed.erase("wall_seconds");
      parsed.erase("speedup");
      parsed.erase("game_speedup");
      lines.push_back(parsed);
    }
    return lines;
  }

  // Only names the folder and does not create it. Two calls with the same name in one test share
  // their progress.
  std::string DataDir(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(SimTest, OptionsThatMakeNoSenseAreAUsageError) {
  const char* cases[] = {"--runs 0",
                         "--runs many",
                         "--policy clever",
                         "--mistakes 1.5",
                         "--max-seconds -3",
                         "--seed",
                         "--no-such-flag",
                         "--mistakes -0.1",
                         "--mistakes nan",
                         "--max-seconds nan",
                         "--max-seconds inf",
                         "--seed 99999999999999999999999",
                         "--seed -1",
                         "--seed 1.5",
                         "--ads maybe",
                         "--config-url ftp://host/p",
                         "--service-url file:///x",
                         "--days 0",
                         "--days 2 --runs 3",
                         "--sessions-per-day 2",
                         "--days 1 --sessions-per-day 0",
                         "--days 1 --runs-per-session 0",
                         "--reduce-ads",
                         "--no-shop",
                         "--report here"};
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    const Outcome outcome = Run(std::string(arguments) + " --data-dir " + DataDir("bad"));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_FALSE(outcome.out.empty()) << "a usage error says what is wrong";
  }
}

TEST_F(SimTest, ContentThatBreaksTheRunIsRefusedWithStatusTwo) {
  const fs::path content = folder_ / "content";
  fs::copy(MARIVEX_CONTENT_DIR, content, fs::copy_options::recursive);
  {
    // The file is parsed completely before the same path is opened for writing, since opening it
    // truncates it. The scope closes both streams before the program reads the copy.
    std::ifstream in(content / "scenes" / "main.json");
    json tuning = json::parse(in);
    tuning["GameController"]["speedChangeInterval"] = {0.1};  // fewer than the phases
    std::ofstream(content / "scenes" / "main.json") << tuning.dump();
  }
  const Outcome outcome = Run("--content " + content.string() + " --data-dir " + DataDir("t"));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.out.find("speedChangeInterval"), std::string::npos) << outcome.out;
}

// Every file read at start-up, replaced by a folder: the program names it and exits with 2
// instead of aborting on the failed read.
TEST_F(SimTest, AContentFileThatIsAFolderIsRefusedNamingIt) {
  const fs::path content = folder_ / "content";
  fs::copy(MARIVEX_CONTENT_DIR, content, fs::copy_options::recursive);
  // The list is gathered before anything is renamed, so the directory is not changed while it is
  // being iterated.
  std::vector<fs::path> files = {content / "scenes" / "main.json"};
  for (const fs::directory_entry& entry : fs::directory_iterator(content / "AssetsBundle/Data"))
    files.push_back(entry.path());
  // Guards against a content folder that has moved or emptied, where the loop would pass after
  // checking almost nothing.
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const fs::path aside = file.string() + ".aside";
    fs::rename(file, aside);
    fs::create_directory(file);
    const Outcome outcome = Run("--content " + content.string() + " --data-dir " + DataDir("d"));
    EXPECT_EQ(outcome.status, 2) << outcome.out;
    EXPECT_NE(outcome.out.find(file.string() + ": "), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("is a folder"), std::string::npos) << outcome.out;
    fs::remove(file);
    fs::rename(aside, file);
  }
}

TEST_F(SimTest, ABadSettingsFileIsRefusedNamingItAndTheField) {
  const fs::path content = folder_ / "content";
  fs::copy(MARIVEX_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ofstream(content / "settings.json") << R"({"ads": {"fill_rate": 2}})";
  const Outcome outcome = Run("--content " + content.string() + " --data-dir " + DataDir("s"));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.out.find((content / "settings.json").string() + ": ads.fill_rate: "),
            std::string::npos)
      << outcome.out;
  // The settings have to be refused before the progress store is created, so the data folder given
  // above must hold no database.
  EXPECT_FALSE(fs::exists(folder_ / "s" / "progress.db")) << "nothing is touched";
}

TEST_F(SimTest, TheSameSeedAndFolderReplayTheSameRuns) {
  // Each invocation gets a fresh data folder. Progress carries over within a folder, so a second
  // call on the first one would start without the tutorial and differ even with the same seed.
  const Outcome first = Run("--seed 5 --runs 3 --json --data-dir " + DataDir("a"));
  const Outcome second = Run("--seed 5 --runs 3 --json --data-dir " + DataDir("b"));
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  const std::vector<json> a = Lines(first.out);
  ASSERT_EQ(a.size(), 4u) << "three runs and a summary";
  EXPECT_EQ(a, Lines(second.out));
  const Outcome other = Run("--seed 6 --runs 3 --json --data-dir " + DataDir("c"));
  EXPECT_NE(a, Lines(other.out)) << "another seed plays other runs";
}

TEST_F(SimTest, RunsReportWhatHappenedAndTheStoreAgrees) {
  const Outcome outcome = Run("--seed 3 --runs 4 --mistakes 0 --json --data-dir " + DataDir("d"));
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::vector<json> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 5u);
  // These totals mirror how the store accumulates: best and combo are maxima over the runs, the
  // others are sums. Runs scoring 10, 40 and 20 with 1, 2 and 3 coins would have to leave
  // BestScore 40 and Money 6.
  int best = 0, coins = 0, changes = 0, boosts = 0, bonuses = 0, combo = 0;
  // Leaves out the last line, which is the summary. The bound is written as an addition because
  // subtracting from an unsigned size would wrap on an empty list.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const json& run = lines[i];
    for (const char* field :
         {"run", "score", "revive_score", "coins", "deaths", "lives_left", "rows", "best_combo",
          "bonus_sequences", "number_changes", "speed_boosts", "sim_seconds", "tutorial", "end"}) {
      EXPECT_TRUE(run.contains(field)) << field;
    }
    EXPECT_EQ(run["tutorial"].get<bool>(), i == 0) << "only a first run begins with the tutorial";
    EXPECT_EQ(run["end"], "dead");
    best = std::max(best, run["score"].get<int>());
    combo = std::max(combo, run["best_combo"].get<int>());
    coins += run["coins"].get<int>();
    changes += run["number_changes"].get<int>();
    boosts += run["speed_boosts"].get<int>();
    bonuses += run["bonus_sequences"].get<int>();
  }
  const json& summary = lines.back();
  EXPECT_EQ(summary["runs"], 4);
  EXPECT_GT(summary["frames"].get<int>(), 0);

  // Opened only after the process has ended, so its writes are complete. The default of -1 tells
  // an absent key from a stored 0, so a total of 0 passes only if the key was written.
  const auto store = marivex::OpenSqliteStore(DataDir("d"));
  EXPECT_EQ(store->GetInt("BestScore", -1), best);
  EXPECT_EQ(store->GetInt("BestCombo", -1), combo);
  EXPECT_EQ(store->GetInt("Money", -1), coins);
  EXPECT_EQ(store->GetInt("ChangeTimes", -1), changes);
  EXPECT_EQ(store->GetInt("ChangeSpeedTimes", -1), boosts);
  EXPECT_EQ(store->GetInt("TriggerRewardTimes", -1), bonuses);
  EXPECT_EQ(store->GetString("IsGuide", ""), "False");
}

TEST_F(SimTest, ProgressCarriesOverToTheNextInvocation) {
  ASSERT_EQ(Run("--seed 2 --runs 2 --json --data-dir " + DataDir("e")).status, 0);
  // The store handle is a temporary that goes away at the end of the statement, before the next
  // process opens the same database.
  const int coinsBefore = marivex::OpenSqliteStore(DataDir("e"))->GetInt("Money", 0);
  const Outcome again = Run("--seed 2 --runs 1 --json --data-dir " + DataDir("e"));
  ASSERT_EQ(again.status, 0);
  const std::vector<json> lines = Lines(again.out);
  // One run and the summary, so the first line is the run compared below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0]["tutorial"].get<bool>()) << "the tutorial was done in the first call";
  // The second process must add its coins to the stored amount, not replace it.
  EXPECT_EQ(marivex::OpenSqliteStore(DataDir("e"))->GetInt("Money", 0),
            coinsBefore + lines[0]["coins"].get<int>());
}

TEST_F(SimTest, ARunThatOutlivesTheLimitEndsAsATimeout) {
  // A careful first run gets through the tutorial.
  ASSERT_EQ(Run("--seed 4 --runs 1 --mistakes 0 --data-dir " + DataDir("f")).status, 0);
  // Uses the same folder as the call above, so this run starts past the tutorial and is cut off in
  // ordinary play.
  const Outcome outcome =
      Run("--seed 4 --runs 1 --max-seconds 2 --json --data-dir " + DataDir("f"));
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::vector<json> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["end"], "timeout");
  // The limit counts simulated seconds, and the run may end slightly after it but never before:
  // 2.05 would pass, while 1.99 or 2.1 would not.
  EXPECT_GE(lines[0]["sim_seconds"].get<double>(), 2.0);
  EXPECT_LT(lines[0]["sim_seconds"].get<double>(), 2.1);
}

}  // namespace

namespace {

// The screens' figures of each run: revives by watched videos, the interstitial after each
// restart as the operator's Resurrection says (here from a local file), and no revive at all
// when the network serves nothing.
TEST_F(SimTest, RevivesAndInterstitialsFollowTheAdvertisementsAndTheRemoteParameters) {
  const fs::path config = folder_ / "remote.json";
  std::ofstream(config) << R"({"Resurrection": 2})";
  const Outcome served = Run("--seed 7 --runs 4 --json --config-url file://" + config.string() +
                             " --data-dir " + DataDir("served"));
  ASSERT_EQ(served.status, 0) << served.out;
  std::vector<json> lines = Lines(served.out);
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    const json& run = lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(run["interstitials"], (i + 1) % 2 == 0 ? 1 : 0) << "run " << i + 1;
    EXPECT_EQ(run["coins_paid"], run["coins"]);
    if (!run["tutorial"].get<bool>()) {
      EXPECT_EQ(run["revives"], 2) << "run " << i + 1;
      EXPECT_EQ(run["ads_watched"], 2);
    }
  }
  const Outcome off = Run("--seed 7 --runs 2 --json --ads off --data-dir " + DataDir("off"));
  ASSERT_EQ(off.status, 0) << off.out;
  lines = Lines(off.out);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[static_cast<std::size_t>(i)]["revives"], 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(i)]["interstitials"], 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(i)]["deaths"], 1);
  }
  std::ifstream analytics(fs::path(DataDir("served")) / "analytics.jsonl");
  std::string text((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"event\":\"ShowAD\",\"param\":\"Type\",\"value\":\"Revive\""),
            std::string::npos);
  EXPECT_NE(text.find("\"event\":\"ReStart\""), std::string::npos);
}

}  // namespace

namespace {

// One event of the analytics log: its reports put back together, each ending with the device.
struct LoggedEvent {
  std::string name;
  std::map<std::string, std::string> params;
  std::string date;  // of the simulated wall clock the log is stamped with, "2025-03-03"
};

std::string DateOfMs(std::int64_t ms) {
  using namespace std::chrono;
  const year_month_day date(floor<days>(sys_time<milliseconds>(milliseconds(ms))));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::vector<LoggedEvent> ReadAnalytics(const fs::path& folder) {
  std::vector<LoggedEvent> events;
  std::ifstream in(folder / "analytics.jsonl");
  LoggedEvent current;
  for (std::string line; std::getline(in, line);) {
    const json report = json::parse(line);
    current.name = report["event"];
    current.date = DateOfMs(report["time"].get<std::int64_t>());
    if (report["param"] == "deviceUniqueIdentifier") {
      events.push_back(current);
      current = LoggedEvent{};
    } else {
      current.params[report["param"]] = report["value"];
    }
  }
  return events;
}

// The catalogue's prices by item id.
std::map<int, int> Prices() {
  std::ifstream in(fs::path(MARIVEX_CONTENT_DIR) / "AssetsBundle/Data/shop_items.json");
  std::map<int, int> prices;
  for (const json& item : json::parse(in)) prices[item["id"]] = item["price"];
  return prices;
}

// What the log says a day brought: the chest's paid advertisements and their shortening ones,
// the review, the purchases, the wheel's spins and each run's coin (its last death's score).
struct LoggedDay {
  int chestAds = 0;
  int reduceAds = 0;
  int supports = 0;
  int purchases = 0;
  int spent = 0;
  int spins = 0;
  int runs = 0;
  int runCoins = 0;
};

std::map<std::string, LoggedDay> LoggedDays(const std::vector<LoggedEvent>& events) {
  const std::map<int, int> prices = Prices();
  std::map<std::string, LoggedDay> days;
  int lastDeathScore = 0;
  for (const LoggedEvent& event : events) {
    LoggedDay& day = days[event.date];
    const auto type = event.params.find("Type");
    if (event.name == "FinishAD" && type != event.params.end()) {
      day.chestAds += type->second == "Chest";
      day.reduceAds += type->second == "ChestReduce";
    } else if (event.name == "Support") {
      ++day.supports;
    } else if (event.name == "BuyItem") {
      ++day.purchases;
      day.spent += prices.at(std::stoi(event.params.at("itemId")));
    } else if (event.name == "UseTurntable") {
      ++day.spins;
    } else if (event.name == "PalyerDead") {
      lastDeathScore = std::stoi(event.params.at("score"));
    } else if (event.name == "ReStart") {
      ++day.runs;
      day.runCoins += lastDeathScore / 100;
    }
  }
  return days;
}

constexpr int kChestReward = 50;    // coins per chest advertisement, the built-in value
constexpr int kReviewReward = 100;  // coins
constexpr int kLeastPrize = 50;     // coins of the wheel's smallest and largest sectors
constexpr int kLargestPrize = 500;

// Days of one player, as each policy plays them: what every day line says agrees with the
// analytics log of the same day, and the last day's coins and items with the store.
TEST_F(SimTest, DaysAgreeWithTheStoreAndTheAnalyticsLog) {
  const char* policies[] = {"", "--reduce-ads", "--no-shop"};
  for (const char* policy : policies) {
    SCOPED_TRACE(policy);
    const std::string folder = DataDir(std::string("days") + policy);
    const Outcome outcome = Run("--days 2 --runs-per-session 2 --seed 3 --json " +
                                std::string(policy) + " --data-dir " + folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    const std::vector<json> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 3u) << "two days and a summary";
    const std::map<std::string, LoggedDay> logged = LoggedDays(ReadAnalytics(folder));
    std::int64_t earned = 0, spent = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      const json& day = lines[i];
      SCOPED_TRACE(day.dump());
      ASSERT_TRUE(logged.count(day["date"])) << "the log has the day's events";
      const LoggedDay& log = logged.at(day["date"]);
      EXPECT_EQ(day["runs"], 6);
      EXPECT_EQ(log.runs, 6);
      EXPECT_EQ(day["coins_runs"], log.runCoins);
      EXPECT_EQ(day["coins_chest"], log.chestAds * kChestReward);
      EXPECT_EQ(day["coins_review"], log.supports * kReviewReward);
      EXPECT_EQ(day["coins_spent"], log.spent);
      EXPECT_EQ(day["purchases"], log.purchases);
      EXPECT_EQ(day["spins"], log.spins);
      EXPECT_GE(day["coins_wheel"], log.spins * kLeastPrize);
      EXPECT_LE(day["coins_wheel"], log.spins * kLargestPrize);
      EXPECT_GT(log.chestAds, 0) << "the chest opens every day";
      EXPECT_EQ(log.reduceAds > 0, std::string(policy) == "--reduce-ads");
      EXPECT_LE(day["coins_bonus"], day["coins_runs"]) << "the bonus pays a run's coin again";
      for (const char* source :
           {"coins_runs", "coins_bonus", "coins_chest", "coins_wheel", "coins_review"}) {
        earned += day[source].get<std::int64_t>();
      }
      spent += day["coins_spent"].get<std::int64_t>();
    }
    EXPECT_EQ(lines[0]["coins_review"], kReviewReward) << "the support prompt comes on day 1";
    if (std::string(policy) == "--no-shop") {
      EXPECT_EQ(spent, 0);
    } else {
      EXPECT_GT(spent, 0);
    }

    const json& last = lines[1];
    const json& summary = lines.back();
    const auto store = marivex::OpenSqliteStore(folder);
    EXPECT_EQ(store->GetInt("Money", -1), last["money"]);
    EXPECT_EQ(store->GetInt("Money", -1), earned - spent) << "every coin has its source";
    EXPECT_EQ(summary["money"], last["money"]);
    EXPECT_EQ(summary["coins_unattributed"], 0);
    int owned = 0;
    for (const auto& [id, price] : Prices()) {
      owned += store->GetString("Item" + std::to_string(id), "") == "True";
    }
    EXPECT_EQ(owned, last["items_owned"]);
    const int purchases = lines[0]["purchases"].get<int>() + last["purchases"].get<int>();
    const int unlocks = lines[0]["unlocks"].get<int>() + last["unlocks"].get<int>();
    constexpr int kStarterItems = 3;
    EXPECT_EQ(owned, kStarterItems + purchases + unlocks)
        << "an item is owned from the start, bought or announced as won";
  }
}

TEST_F(SimTest, TheSameSeedGivesTheSameDays) {
  const std::string days = "--days 2 --runs-per-session 1 --json --data-dir ";
  const Outcome first = Run("--seed 8 " + days + DataDir("a"));
  const Outcome second = Run("--seed 8 " + days + DataDir("b"));
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  const std::vector<json> a = Lines(first.out);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a, Lines(second.out));
  const Outcome other = Run("--seed 9 " + days + DataDir("c"));
  EXPECT_NE(a, Lines(other.out)) << "another seed plays other days";
}

// With nothing to watch, the wheel's free spin on a fresh install is the only one, and the chest
// pays nothing.
TEST_F(SimTest, WithoutAdvertisementsOnlyTheFreeSpinIsSpun) {
  const std::string folder = DataDir("off");
  const Outcome outcome =
      Run("--days 2 --runs-per-session 1 --ads off --json --data-dir " + folder);
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::vector<json> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 3u);
  const json& summary = lines.back();
  EXPECT_EQ(summary["spins"], 1);
  EXPECT_EQ(lines[0]["spins"], 1) << "on the first day";
  EXPECT_GE(summary["coins_wheel"], kLeastPrize);
  EXPECT_LE(summary["coins_wheel"], kLargestPrize);
  EXPECT_EQ(summary["coins_chest"], 0);
  EXPECT_EQ(summary["ads_watched"], 0);
  int spins = 0;
  for (const auto& [date, day] : LoggedDays(ReadAnalytics(folder))) spins += day.spins;
  EXPECT_EQ(spins, 1);
}

TEST_F(SimTest, TheReportIsAPageWithItsThreePlots) {
  const fs::path report = folder_ / "report";
  const Outcome outcome = Run("--days 1 --runs-per-session 1 --report " + report.string() +
                              " --data-dir " + DataDir("r"));
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  std::ifstream in(report / "index.html");
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* plot : {"coins.svg", "items.svg", "survival.svg"}) {
    SCOPED_TRACE(plot);
    EXPECT_NE(page.find(std::string("<img src=\"") + plot + "\""), std::string::npos)
        << "linked by a relative path";
    std::ifstream svg(report / plot);
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
  }
  const Outcome blocked =
      Run("--days 1 --runs-per-session 1 --report /proc/marivex-report"
          " --data-dir " +
          DataDir("b"));
  EXPECT_EQ(blocked.status, 1) << blocked.out;
  EXPECT_NE(blocked.out.find("/proc/marivex-report"), std::string::npos) << blocked.out;
}

}  // namespace
