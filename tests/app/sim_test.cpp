// marivex-sim as a person runs it: a real process over a real data folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
                         "--service-url file:///x"};
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    // The bare --seed case works because the word that follows it is then --data-dir, which is no
    // number.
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
