// How the world ranking's answer time grows with the number of ranked players: UploadRank plus
// RankList through the service's request handling (envelope, signature, store), in process, on
// SQLite and on a throw-away PostgreSQL server, at each size of ranked players.
//
//   rank_scaling [--players 10000,100000,1000000] [--pairs 2000] [--backend both|sqlite|postgres]

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/service/latency.h"
#include "bench/service/service_calls.h"
#include "server/game_service.h"
#include "server/player_store.h"
#include "tests/support/throwaway_postgres.h"

namespace {

using namespace marivex;
using Clock = std::chrono::steady_clock;

struct Figures {
  bench::Latencies pair;  // one UploadRank followed by one RankList
  int failures = 0;
  double fillSeconds = 0;
};

// `store` is empty; fills it with `players` ranked players (uids 1..players) and times `pairs`
// upload + ranking pairs of random players.
Figures Measure(service::PlayerStore& store, int players, int pairs) {
  Figures figures;
  std::mt19937 random(players);
  std::uniform_int_distribution<std::int32_t> points(0, 10'000'000);
  std::vector<std::pair<std::string, std::int32_t>> ranked;
  ranked.reserve(players);
  for (int i = 0; i < players; ++i)
    ranked.emplace_back("rank-" + std::to_string(i), points(random));
  const auto fillStart = Clock::now();
  store.Import(ranked);
  figures.fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();

  service::GameService game(store, std::string(32, 'k'), {});
  std::uniform_int_distribution<std::int64_t> uids(1, players);
  for (int i = 0; i < pairs; ++i) {
    const std::int64_t uid = uids(random);
    const bench::Caller caller{uid, game.SecretFor(uid)};
    const std::string upload = bench::UploadBody(caller, points(random));
    const std::string rankList = bench::RankListBody(caller);
    const auto start = Clock::now();
    const auto uploaded = game.Handle("rank/uploadRank", upload);
    const auto listed = game.Handle("rank/rankList", rankList);
    figures.pair.ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (uploaded.code != service::kOk || listed.code != service::kOk) ++figures.failures;
  }
  return figures;
}

void Report(const char* backend, const std::vector<int>& sizes,
            const std::function<Figures(int)>& measureAt) {
  std::printf("\n%s: UploadRank + RankList, in process\n", backend);
  std::printf("  %9s %8s %9s %9s %9s %8s\n", "players", "pairs", "p50 ms", "p99 ms", "fill s",
              "failed");
  double firstP99 = 0;
  double lastP99 = 0;
  for (const int players : sizes) {
    Figures figures = measureAt(players);
    const double p99 = figures.pair.Quantile(0.99);
    if (firstP99 == 0) firstP99 = p99;
    lastP99 = p99;
    std::printf("  %9d %8zu %9.3f %9.3f %9.1f %8d\n", players, figures.pair.ms.size(),
                figures.pair.Quantile(0.50), p99, figures.fillSeconds, figures.failures);
    std::fflush(stdout);
  }
  if (sizes.size() > 1) {
    std::printf("  p99 at %d players / p99 at %d players = %.2f\n", sizes.back(), sizes.front(),
                lastP99 / firstP99);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("rank_scaling: ranking answer time against the number of ranked players");
  std::vector<int> sizes = {10'000, 100'000, 1'000'000};
  int pairs = 2000;
  std::string backend = "both";
  app.add_option("--players", sizes, "numbers of ranked players")->delimiter(',');
  app.add_option("--pairs", pairs, "timed upload + ranking pairs per size")->capture_default_str();
  app.add_option("--backend", backend, "both, sqlite or postgres")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  const auto base = std::filesystem::temp_directory_path() /
                    ("marivex-rank-scaling-" + std::to_string(::getpid()));
  if (backend == "both" || backend == "sqlite") {
    Report("SQLite", sizes, [&](int players) {
      const auto folder = base / std::to_string(players);
      std::filesystem::remove_all(folder);
      Figures figures;
      {
        auto store = service::OpenSqlitePlayerStore(folder);
        figures = Measure(*store, players, pairs);
      }
      std::filesystem::remove_all(folder);
      return figures;
    });
  }
  if (backend == "both" || backend == "postgres") {
    testing::ThrowawayPostgres postgres;
    if (!postgres.Running()) {
      std::fprintf(stderr, "the throw-away PostgreSQL server did not start\n");
      return 1;
    }
    Report("PostgreSQL", sizes, [&](int players) {
      auto store = service::OpenPostgresPlayerStore(
          postgres.Database("scaling" + std::to_string(players)), 1);
      return Measure(*store, players, pairs);
    });
  }
  std::filesystem::remove_all(base);
  return 0;
}
