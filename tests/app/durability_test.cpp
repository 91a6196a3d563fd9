// marivex-sim killed with SIGKILL at random moments, over and over, on one data folder, with a
// second game started against the same folder now and then. After every kill the progress must
// open cleanly, no value may have gone back, and the coins must be those of the runs printed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "platform/core/log.h"
#include "platform/storage/data_folder_lock.h"
#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ChildProcess;

constexpr int kKills = 200;
constexpr int kSecondGameEvery = 7;        // kills
constexpr int kRunsPerProcess = 20;        // more than a process plays before its kill
constexpr int kLatestKillMicros = 150000;  // after the start; a process plays for about 350 ms
constexpr std::uint64_t kSeeds[] = {101, 202, 303};
constexpr std::uint32_t kTimingSeed = 20261224;  // the kill moments, for a rerun of a failure

// The values a run may only raise.
constexpr const char* kRisingKeys[] = {
    "BestScore",          "BestCombo",    "Money",      "ChangeTimes",     "ChangeSpeedTimes",
    "TriggerRewardTimes", "ReStartTimes", "PlayeTimes", "ResetStartTimes",
};

// The files a game makes in its folder; anything else (a moved-aside store above all) is wrong.
// The store, its lock, the analytics log and the device's identifier.
const std::set<std::string> kKnownFiles = {".lock",           "progress.db",     "progress.db-wal",
                                           "progress.db-shm", "analytics.jsonl", "device_id"};

using Values = std::map<std::string, int>;

fs::path SimBinary() {
  return fs::path(MARIVEX_BIN_DIR) / "marivex-sim";
}

std::vector<std::string> SimArguments(std::uint64_t seed, int runs, const fs::path& data) {
  return {"--seed", std::to_string(seed), "--runs",     std::to_string(runs),
          "--json", "--data-dir",         data.string()};
}

std::vector<json> RunLines(const ChildProcess& sim) {
  std::vector<json> runs;
  for (const std::string& line : sim.Lines()) {
    json parsed = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object() && parsed.contains("run")) runs.push_back(std::move(parsed));
  }
  return runs;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("marivex-durability-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(Data());
    ASSERT_TRUE(fs::exists(SimBinary())) << SimBinary();
    // A careful first run takes the tutorial out of the way: from then on a seed plays the same
    // runs whatever the folder holds, which is what lets the coins be checked exactly.
    ASSERT_EQ(RunToEnd(1, 1, Data(), {"--mistakes", "0"}), 1);
    for (const std::uint64_t seed : kSeeds) {
      const fs::path copy = folder_ / ("reference-" + std::to_string(seed));
      fs::copy(Data(), copy);
      ChildProcess sim(SimBinary(), SimArguments(seed, kRunsPerProcess, copy), ErrorFile());
      ASSERT_EQ(sim.Wait(), 0) << ReadText(ErrorFile());
      reference_[seed] = RunLines(sim);
      ASSERT_EQ(reference_[seed].size(), static_cast<std::size_t>(kRunsPerProcess));
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Data() const { return folder_ / "data"; }
  fs::path ErrorFile() const { return folder_ / "err.txt"; }

  // Plays to the end; the number of runs printed.
  int RunToEnd(std::uint64_t seed, int runs, const fs::path& data,
               std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments = SimArguments(seed, runs, data);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ChildProcess sim(SimBinary(), arguments, ErrorFile());
    EXPECT_EQ(sim.Wait(), 0) << ReadText(ErrorFile());
    return static_cast<int>(RunLines(sim).size());
  }

  // Opens the store as the next start would, with the folder's lock, which the killed process
  // must have lost with its life.
  Values ReadValues() const {
    DataFolderLock lock(Data());
    EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
    std::vector<std::string> errors;
    log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors.emplace_back(line);
    });
    Values values;
    {
      const std::unique_ptr<KeyValueStore> store = OpenSqliteStore(Data());
      for (const char* key : kRisingKeys) values[key] = store->GetInt(key, 0);
    }
    log::SetSink(std::move(previous));
    EXPECT_TRUE(errors.empty()) << errors.front();
    return values;
  }

  // A second game on the held folder: refused at once, printing nothing on stdout.
  void ExpectSecondGameRefused() const {
    const fs::path said = folder_ / "second-err.txt";
    ChildProcess second(SimBinary(), SimArguments(kSeeds[0], 1, Data()), said);
    const int status = second.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kDataFolderBusyStatus)
        << "status " << status << ": " << ReadText(said);
    EXPECT_EQ(second.output(), "");
    EXPECT_NE(ReadText(said).find(Data().string()), std::string::npos) << ReadText(said);
  }

  void ExpectOnlyTheGamesFiles() const {
    for (const auto& entry : fs::directory_iterator(Data())) {
      EXPECT_TRUE(kKnownFiles.count(entry.path().filename().string())) << entry.path();
    }
  }

  fs::path folder_;
  std::map<std::uint64_t, std::vector<json>> reference_;
};

TEST_F(DurabilityTest, KilledGamesNeverLoseOrInventProgress) {
  std::mt19937 timing(kTimingSeed);
  std::uniform_int_distribution<int> killAfter(0, kLatestKillMicros);
  int killedBetweenPayAndLine = 0;
  int killedBeforeTheFirstLine = 0;
  int secondGames = 0;
  Values before = ReadValues();

  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + " (timing seed " + std::to_string(kTimingSeed) +
                 ")");
    const std::uint64_t seed = kSeeds[kill % std::size(kSeeds)];
    ChildProcess sim(SimBinary(), SimArguments(seed, kRunsPerProcess, Data()), ErrorFile());
    ASSERT_TRUE(sim.started());
    const auto started = std::chrono::steady_clock::now();
    if (kill % kSecondGameEvery == 0) {
      // Once a run line is out the first game surely has the folder.
      ASSERT_TRUE(sim.WaitForLine()) << ReadText(ErrorFile());
      ExpectSecondGameRefused();
      ++secondGames;
    }
    std::this_thread::sleep_until(started + std::chrono::microseconds(killAfter(timing)));
    sim.Kill();

    const std::vector<json> printed = RunLines(sim);
    const std::vector<json>& expected = reference_.at(seed);
    ASSERT_LT(printed.size(), expected.size()) << "the kill came after the last run";
    int printedCoins = 0;
    for (std::size_t i = 0; i < printed.size(); ++i) {
      ASSERT_EQ(printed[i], expected[i]) << "the seed no longer replays its runs";
      printedCoins += printed[i]["coins"].get<int>();
    }
    killedBeforeTheFirstLine += printed.empty() ? 1 : 0;

    const Values after = ReadValues();
    for (const char* key : kRisingKeys) {
      EXPECT_GE(after.at(key), before.at(key)) << key << " went back";
    }
    // A run's coins are written before its line is printed, and the line is flushed at once.
    // A kill between the two leaves the store ahead of the lines by that run's coins, or by the
    // first of its two payments (the score's coins, then the same again on the last life): the
    // run after the last printed one is known from the reference, so each case is exact.
    const json& next = expected[printed.size()];
    const int firstPayment = next["score"].get<int>() / 100;
    const int gained = after.at("Money") - before.at("Money");
    const std::set<int> possible = {printedCoins, printedCoins + firstPayment,
                                    printedCoins + next["coins"].get<int>()};
    EXPECT_TRUE(possible.count(gained)) << "Money rose by " << gained << " for " << printed.size()
                                        << " printed runs paying " << printedCoins;
    killedBetweenPayAndLine += gained != printedCoins ? 1 : 0;
    ExpectOnlyTheGamesFiles();
    before = after;
  }
  std::printf(
      "%d kills: %d before the first run line, %d between a run's pay and its line; %d second "
      "games refused; Money %d\n",
      kKills, killedBeforeTheFirstLine, killedBetweenPayAndLine, secondGames, before["Money"]);
}

}  // namespace
}  // namespace marivex
