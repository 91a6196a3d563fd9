// marivex-sim: plays whole runs headless through the game's own code and its real screens,
// steering by finger drags and tapping the screens' buttons; with --days, days of one player who
// also takes the economy's rewards and shops, on a simulated wall clock.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/sim_days.h"
#include "app/sim_launch.h"
#include "app/sim_report.h"
#include "platform/device/device.h"
#include "platform/storage/data_folder_lock.h"
#include "ui/screen_pilot.h"

namespace {

using Figures = marivex::ScreenPilot::Figures;
using nlohmann::ordered_json;

constexpr float kFrameSeconds = marivex::SimLaunch::kFrameSeconds;
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

struct SimOptions {
  std::uint64_t seed = 1;
  int runs = 1;
  int days = 0;  // 0: --runs
  int sessionsPerDay = 3;
  int runsPerSession = 3;
  bool reduceAds = false;
  bool noShop = false;
  std::string report;
  std::string dataDir;
  std::string policy = "best";
  double mistakes = 0.05;
  double maxSeconds = 600;
  bool json = false;
  std::string content;
  marivex::SettingsOverrides settings;
};

// Sums over the whole session. Frames are counted for each step of the loop, while simSeconds
// grows only when a run finishes.
struct Totals {
  int runs = 0;
  std::int64_t frames = 0;
  double simSeconds = 0;
};

double Rounded(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

marivex::SimLaunch::Options LaunchOptions(const SimOptions& options) {
  marivex::SimLaunch::Options launch;
  launch.content = {options.dataDir, options.content, "", options.settings};
  launch.seed = options.seed;
  launch.policy = options.policy == "random" ? marivex::Autopilot::Policy::Random
                                             : marivex::Autopilot::Policy::Best;
  launch.mistakes = static_cast<float>(options.mistakes);
  launch.maxRunSeconds = static_cast<float>(options.maxSeconds);
  launch.economy.reduceAds = options.reduceAds;
  launch.economy.shop = !options.noShop;
  return launch;
}

ordered_json RunLine(int index, const Figures& f) {
  ordered_json line;
  line["run"] = index;
  line["score"] = f.score;
  line["revive_score"] = f.reviveScore;
  line["coins"] = f.coinsPaid;
  line["deaths"] = f.deaths;
  line["lives_left"] = f.livesLeft;
  line["rows"] = f.rows;
  line["best_combo"] = f.bestCombo;
  line["bonus_sequences"] = f.bonusSequences;
  line["number_changes"] = f.numberChanges;
  line["speed_boosts"] = f.speedBoosts;
  line["sim_seconds"] = Rounded(f.simSeconds, 3);
  line["tutorial"] = f.tutorial;
  line["revives"] = f.revives;
  line["ads_watched"] = f.adsWatched;
  line["ads_skipped"] = f.adsSkipped;
  line["interstitials"] = f.interstitials;
  line["coins_paid"] = f.coinsPaid;
  line["end"] = f.timedOut ? "timeout" : "dead";
  return line;
}

// The column widths must stay equal to those in PrintTableRow, or the headings drift away from
// their figures.
void PrintTableHeader() {
  std::printf("%5s %8s %8s %6s %6s %5s %6s %6s %5s %7s %6s %7s %4s %9s %4s %s\n", "run", "score",
              "revive", "coins", "deaths", "lives", "rows", "combo", "bonus", "changes", "boosts",
              "revives", "ads", "seconds", "tut", "end");
}

// The ads column adds watched advertisements and interstitials; skipped ones appear only in the
// JSON line, which lists the three separately.
void PrintTableRow(int index, const Figures& f) {
  std::printf("%5d %8d %8d %6d %6d %5d %6d %6d %5d %7d %6d %7d %4d %9.1f %4s %s\n", index, f.score,
              f.reviveScore, f.coinsPaid, f.deaths, f.livesLeft, f.rows, f.bestCombo,
              f.bonusSequences, f.numberChanges, f.speedBoosts, f.revives,
              f.adsWatched + f.interstitials, f.simSeconds, f.tutorial ? "yes" : "no",
              f.timedOut ? "timeout" : "dead");
}

int Simulate(const SimOptions& options) {
  std::string error;
  std::unique_ptr<marivex::SimLaunch> launch =
      marivex::SimLaunch::Start(LaunchOptions(options), error);
  if (!launch) {
    if (!error.empty()) std::cerr << "marivex-sim: " << error << "\n";
    return kUsageError;
  }
  Totals totals;
  int finished = 0;
  // The run's coins are in the store when its line is printed, and the line leaves at once: a
  // process killed after printing a run has kept that run's coins.
  launch->pilot().RunFinished.Add([&](const Figures& figures) {
    ++finished;
    totals.simSeconds += figures.simSeconds;
    if (options.json) {
      std::cout << RunLine(finished, figures).dump() << std::endl;
    } else {
      PrintTableRow(finished, figures);
      std::fflush(stdout);
    }
  });
  if (!options.json) PrintTableHeader();
  const auto wallStart = std::chrono::steady_clock::now();
  while (finished < options.runs) launch->Frame();
  totals.runs = finished;
  totals.frames = launch->frames();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  ordered_json summary;
  summary["runs"] = totals.runs;
  summary["frames"] = totals.frames;
  summary["sim_seconds"] = Rounded(totals.simSeconds, 3);
  // Run time counts only rolling; game time also the home face, the tutorial's stops, game
  // over, the advertisements and the loading screens the pilot goes through.
  const double gameSeconds = static_cast<double>(totals.frames) * kFrameSeconds;
  summary["game_seconds"] = Rounded(gameSeconds, 3);
  summary["wall_seconds"] = Rounded(wall, 3);
  summary["speedup"] = wall > 0 ? std::round(totals.simSeconds / wall) : 0.0;
  summary["game_speedup"] = wall > 0 ? std::round(gameSeconds / wall) : 0.0;
  const marivex::FairnessFigures& drawn = launch->fairness().figures();
  summary["breakable_cells"] = drawn.breakable;
  summary["breakable_deadly_on_arrival"] = drawn.breakableButDeadly;
  summary["deadly_cells"] = drawn.deadly;
  summary["deadly_breakable_on_arrival"] = drawn.deadlyButBreakable;
  std::cout << (options.json ? summary.dump() : summary.dump(2)) << "\n";
  return 0;
}

// The coins by source, the spending and the items of a day or of all days.
void PutEconomy(ordered_json& line, const marivex::DayFigures& figures) {
  line["coins_runs"] = figures.coinsRuns;
  line["coins_bonus"] = figures.coinsBonus;
  line["coins_chest"] = figures.coinsChest;
  line["coins_wheel"] = figures.coinsWheel;
  line["coins_review"] = figures.coinsReview;
  line["coins_spent"] = figures.coinsSpent;
  line["items_owned"] = figures.itemsOwned;
  line["unlocks"] = figures.unlocks;
  line["purchases"] = figures.purchases;
  line["money"] = figures.money;
  line["ads_watched"] = figures.adsWatched;
  line["spins"] = figures.spins;
}

ordered_json DayLine(const marivex::DayFigures& day) {
  ordered_json line;
  line["day"] = day.day;
  line["date"] = marivex::DayDate(day.day);
  line["runs"] = day.runs;
  PutEconomy(line, day);
  ordered_json seconds = ordered_json::array();
  for (float run : day.runSeconds) seconds.push_back(Rounded(run, 3));
  line["run_seconds"] = seconds;
  return line;
}

ordered_json Share(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? Rounded(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1)
                   : 0.0;
}

ordered_json DaysSummaryLine(const marivex::DaysResult& result) {
  const marivex::DaysSummary summary = marivex::Summarise(result);
  const marivex::DayFigures& t = summary.totals;
  const std::int64_t earned = t.coinsEarned();
  ordered_json line;
  line["days"] = summary.days;
  line["runs"] = summary.runs;
  PutEconomy(line, t);
  line["coins_unattributed"] = t.coinsOther;
  line["coins_earned"] = earned;
  line["share_runs"] = Share(t.coinsRuns, earned);
  line["share_bonus"] = Share(t.coinsBonus, earned);
  line["share_chest"] = Share(t.coinsChest, earned);
  line["share_wheel"] = Share(t.coinsWheel, earned);
  line["share_review"] = Share(t.coinsReview, earned);
  line["items_total"] = summary.itemsTotal;
  line["day_all_owned"] =
      summary.dayAllOwned ? ordered_json(*summary.dayAllOwned) : ordered_json(nullptr);
  line["median_run_seconds"] = Rounded(summary.medianRunSeconds, 3);
  ordered_json items = ordered_json::array();
  for (const marivex::ItemDay& item : result.items) {
    items.push_back({{"id", item.id}, {"price", item.price}, {"day", item.day}});
  }
  line["items"] = items;
  line["frames"] = result.frames;
  line["game_seconds"] = Rounded(static_cast<double>(result.frames) * kFrameSeconds, 3);
  line["wall_seconds"] = Rounded(result.wallSeconds, 3);
  return line;
}

void PrintDayHeader() {
  std::printf("%4s %5s %7s %6s %6s %6s %7s %6s %6s %6s %8s %7s %10s\n", "day", "runs", "runs$",
              "bonus$", "chest$", "wheel$", "review$", "spent", "owned", "unlock", "purchase",
              "money", "median s");
}

void PrintDayRow(const marivex::DayFigures& d) {
  std::printf("%4d %5d %7lld %6lld %6lld %6lld %7lld %6lld %6d %6d %8d %7lld %10.1f\n", d.day,
              d.runs, static_cast<long long>(d.coinsRuns), static_cast<long long>(d.coinsBonus),
              static_cast<long long>(d.coinsChest), static_cast<long long>(d.coinsWheel),
              static_cast<long long>(d.coinsReview), static_cast<long long>(d.coinsSpent),
              d.itemsOwned, d.unlocks, d.purchases, static_cast<long long>(d.money),
              marivex::Median(d.runSeconds));
}

int SimulateDays(const SimOptions& options) {
  marivex::DaysOptions days;
  days.days = options.days;
  days.sessionsPerDay = options.sessionsPerDay;
  days.runsPerSession = options.runsPerSession;
  days.launch = LaunchOptions(options);
  if (!options.json) PrintDayHeader();
  std::string error;
  const std::optional<marivex::DaysResult> result =
      marivex::PlayDays(days, error, [&](const marivex::DayFigures& day) {
        if (options.json) {
          std::cout << DayLine(day).dump() << std::endl;
        } else {
          PrintDayRow(day);
          std::fflush(stdout);
        }
      });
  if (!result) {
    if (error.empty()) return kUsageError;  // the content did not load, and said so
    std::cerr << "marivex-sim: " << error << "\n";
    return kFailure;
  }
  const ordered_json summary = DaysSummaryLine(*result);
  std::cout << (options.json ? summary.dump() : summary.dump(2)) << "\n";
  if (options.report.empty()) return 0;
  if (!marivex::WriteBalanceReport(*result, days, options.report, error)) {
    std::cerr << "marivex-sim: " << error << "\n";
    return kFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays Marivex runs headless with an autopilot and prints what happened."};
  SimOptions options;
  app.add_option("--seed", options.seed, "seed of the game's random draws")
      ->check(marivex::command_line::Seed());
  CLI::Option* runs =
      app.add_option("--runs", options.runs, "runs to play")->check(CLI::Range(1, 1000000));
  CLI::Option* days =
      app.add_option("--days", options.days, "days of one player, who also takes the rewards")
          ->check(CLI::Range(1, 3650))
          ->excludes(runs);
  app.add_option("--sessions-per-day", options.sessionsPerDay,
                 "launches a day, from 08:00 over 14 hours (--days)")
      ->check(CLI::Range(1, 24))
      ->needs(days);
  app.add_option("--runs-per-session", options.runsPerSession, "runs of each launch (--days)")
      ->check(CLI::Range(1, 100))
      ->needs(days);
  app.add_flag("--reduce-ads", options.reduceAds,
               "also watch the advertisements that shorten the chest's wait (--days)")
      ->needs(days);
  app.add_flag("--no-shop", options.noShop, "buy nothing (--days)")->needs(days);
  app.add_option("--report", options.report,
                 "folder to write the balancing report into: index.html and its plots (--days)")
      ->needs(days);
  app.add_option("--data-dir", options.dataDir, "folder of the player's progress store");
  app.add_option("--policy", options.policy, "how the autopilot steers")
      ->check(CLI::IsMember({"best", "random"}));
  app.add_option("--mistakes", options.mistakes, "chance of steering for another lane (best)")
      ->check(marivex::command_line::FiniteNumber())
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--max-seconds", options.maxSeconds, "run time after which a run is ended")
      ->check(marivex::command_line::FiniteNumber())
      ->check(CLI::PositiveNumber);
  app.add_flag("--json", options.json, "one JSON object per run (or day), then a summary");
  marivex::command_line::AddSettingsOptions(app, options.settings);
  app.add_option("--content", options.content, "folder of the game's content");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUsageError;
  }
  const auto folderLock =
      marivex::LockDataFolderOrSay(marivex::device::DataFolderFor(options.dataDir), "marivex-sim");
  if (!folderLock) return marivex::kDataFolderBusyStatus;
  return options.days > 0 ? SimulateDays(options) : Simulate(options);
}
