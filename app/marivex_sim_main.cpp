// marivex-sim: plays whole runs headless through the game's own code and its real screens,
// steering by finger drags and tapping the screens' buttons.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/statistics_manager.h"
#include "app/command_line.h"
#include "app/game_content.h"
#include "app/my_game.h"
#include "app/screens_session.h"
#include "platform/device/device.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/data_folder_lock.h"
#include "progress/game_info_controller.h"
#include "run/autopilot.h"
#include "run/fairness_probe.h"
#include "run/game_controller.h"
#include "run/run_host.h"
#include "ui/screen_pilot.h"

namespace {

using Figures = marivex::ScreenPilot::Figures;
using nlohmann::ordered_json;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kRevivesPerRun = 2;
constexpr int kUsageError = 2;

struct SimOptions {
  std::uint64_t seed = 1;
  int runs = 1;
  std::string dataDir;
  std::string policy = "best";
  double mistakes = 0.05;
  double maxSeconds = 600;
  bool json = false;
  std::string content;
  marivex::SettingsOverrides settings;
};

struct Totals {
  int runs = 0;
  std::int64_t frames = 0;
  double simSeconds = 0;
};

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
  line["sim_seconds"] = std::round(f.simSeconds * 1000.0) / 1000.0;
  line["tutorial"] = f.tutorial;
  line["revives"] = f.revives;
  line["ads_watched"] = f.adsWatched;
  line["ads_skipped"] = f.adsSkipped;
  line["interstitials"] = f.interstitials;
  line["coins_paid"] = f.coinsPaid;
  line["end"] = f.timedOut ? "timeout" : "dead";
  return line;
}

void PrintTableHeader() {
  std::printf("%5s %8s %8s %6s %6s %5s %6s %6s %5s %7s %6s %7s %4s %9s %4s %s\n", "run", "score",
              "revive", "coins", "deaths", "lives", "rows", "combo", "bonus", "changes", "boosts",
              "revives", "ads", "seconds", "tut", "end");
}

void PrintTableRow(int index, const Figures& f) {
  std::printf("%5d %8d %8d %6d %6d %5d %6d %6d %5d %7d %6d %7d %4d %9.1f %4s %s\n", index, f.score,
              f.reviveScore, f.coinsPaid, f.deaths, f.livesLeft, f.rows, f.bestCombo,
              f.bonusSequences, f.numberChanges, f.speedBoosts, f.revives,
              f.adsWatched + f.interstitials, f.simSeconds, f.tutorial ? "yes" : "no",
              f.timedOut ? "timeout" : "dead");
}

int Simulate(const SimOptions& options) {
  std::optional<marivex::GameContent> content =
      marivex::LoadContent({options.dataDir, options.content, "", options.settings}, "marivex-sim");
  if (!content) return kUsageError;
  marivex::MyGame game(std::move(*content), std::make_unique<marivex::HeadlessResourceLoader>(),
                       options.seed);
  marivex::StatisticsManager statistics(
      game.settings().analytics ? marivex::StatisticsManager::DefaultFile() : "",
      marivex::device::UniqueIdentifier());
  marivex::HeadlessAudioSystem audio;
  marivex::HostServices services = game.Services(audio, /*simulateParticles=*/false);
  services.statistics = &statistics;
  marivex::RunHost host(services);  // nothing is drawn
  marivex::ScreensSession::Options screens;
  screens.seed = options.seed;
  marivex::ScreensSession session(game, host, &statistics, screens);
  std::string error;
  if (!session.Start(error)) {
    std::cerr << "marivex-sim: " << error << "\n";
    return kUsageError;
  }
  const marivex::FairnessProbe fairness(host);
  const auto policy = options.policy == "random" ? marivex::Autopilot::Policy::Random
                                                 : marivex::Autopilot::Policy::Best;
  marivex::Autopilot autopilot(host, policy, static_cast<float>(options.mistakes),
                               options.seed ^ 0x9e3779b97f4a7c15ull);
  // The pilot taps the real screens: the start area, the tutorial's stops, the revive button
  // (watching the advertisement on the card) and the restart area, and passes interstitials.
  marivex::ScreenPilot pilot(host, session.screens(), autopilot, session.ads(), kRevivesPerRun,
                             static_cast<float>(options.maxSeconds));

  Totals totals;
  int finished = 0;
  // The run's coins are in the store when its line is printed, and the line leaves at once: a
  // process killed after printing a run has kept that run's coins.
  pilot.RunFinished.Add([&](const Figures& figures) {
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
  while (finished < options.runs) {
    pilot.Frame(kFrameSeconds);
    ++totals.frames;
  }
  totals.runs = finished;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  ordered_json summary;
  summary["runs"] = totals.runs;
  summary["frames"] = totals.frames;
  summary["sim_seconds"] = std::round(totals.simSeconds * 1000.0) / 1000.0;
  // Run time counts only rolling; game time also the home face, the tutorial's stops, game
  // over, the advertisements and the loading screens the pilot goes through.
  const double gameSeconds = static_cast<double>(totals.frames) * kFrameSeconds;
  summary["game_seconds"] = std::round(gameSeconds * 1000.0) / 1000.0;
  summary["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
  summary["speedup"] = wall > 0 ? std::round(totals.simSeconds / wall) : 0.0;
  summary["game_speedup"] = wall > 0 ? std::round(gameSeconds / wall) : 0.0;
  const marivex::FairnessFigures& drawn = fairness.figures();
  summary["breakable_cells"] = drawn.breakable;
  summary["breakable_deadly_on_arrival"] = drawn.breakableButDeadly;
  summary["deadly_cells"] = drawn.deadly;
  summary["deadly_breakable_on_arrival"] = drawn.deadlyButBreakable;
  std::cout << (options.json ? summary.dump() : summary.dump(2)) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays Marivex runs headless with an autopilot and prints what happened."};
  SimOptions options;
  app.add_option("--seed", options.seed, "seed of the game's random draws")
      ->check(marivex::command_line::Seed());
  app.add_option("--runs", options.runs, "runs to play")->check(CLI::Range(1, 1000000));
  app.add_option("--data-dir", options.dataDir, "folder of the player's progress store");
  app.add_option("--policy", options.policy, "how the autopilot steers")
      ->check(CLI::IsMember({"best", "random"}));
  app.add_option("--mistakes", options.mistakes, "chance of steering for another lane (best)")
      ->check(marivex::command_line::FiniteNumber())
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--max-seconds", options.maxSeconds, "run time after which a run is ended")
      ->check(marivex::command_line::FiniteNumber())
      ->check(CLI::PositiveNumber);
  app.add_flag("--json", options.json, "one JSON object per run, then a summary");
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
  return Simulate(options);
}
