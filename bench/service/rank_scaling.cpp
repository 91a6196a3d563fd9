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

// One store of `players` ranked players (uids 1..players) and the service on it.
class RankedStore {
 public:
  RankedStore(std::unique_ptr<service::PlayerStore> store, int players)
      : store_(std::move(store)),
        game_(*store_, std::string(32, 'k'), {}),
        random_(players),
        uids_(1, players) {
    std::vector<std::pair<std::string, std::int32_t>> ranked;
    ranked.reserve(players);
    for (int i = 0; i < players; ++i) {
      ranked.emplace_back("rank-" + std::to_string(i), points_(random_));
    }
    const auto fillStart = Clock::now();
    store_->Import(ranked);
    figures_.fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
  }

  // Times `pairs` upload + ranking pairs of random players.
  void Time(int pairs) {
    for (int i = 0; i < pairs; ++i) {
      const std::int64_t uid = uids_(random_);
      const bench::Caller caller{uid, game_.SecretFor(uid)};
      const std::string upload = bench::UploadBody(caller, points_(random_));
      const std::string rankList = bench::RankListBody(caller);
      const auto start = Clock::now();
      const auto uploaded = game_.Handle("rank/uploadRank", upload);
      const auto listed = game_.Handle("rank/rankList", rankList);
      figures_.pair.ms.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (uploaded.code != service::kOk || listed.code != service::kOk) ++figures_.failures;
    }
  }
  Figures& Results() { return figures_; }

 private:
  std::unique_ptr<service::PlayerStore> store_;
  service::GameService game_;
  std::mt19937 random_;
  std::uniform_int_distribution<std::int32_t> points_{0, 10'000'000};
  std::uniform_int_distribution<std::int64_t> uids_;
  Figures figures_;
};

// Fills one store per size, then times the sizes in turns of 100 pairs, so that whatever else the
// machine does meanwhile falls on every size alike.
void Report(const char* backend, const std::vector<int>& sizes, int pairs,
            const std::function<std::unique_ptr<service::PlayerStore>(int)>& open) {
  std::vector<std::unique_ptr<RankedStore>> stores;
  for (const int players : sizes)
    stores.push_back(std::make_unique<RankedStore>(open(players), players));
  constexpr int kTurn = 100;
  for (int done = 0; done < pairs; done += kTurn) {
    for (auto& store : stores) store->Time(std::min(kTurn, pairs - done));
  }
  std::printf("\n%s: UploadRank + RankList, in process\n", backend);
  std::printf("  %9s %8s %9s %9s %9s %8s\n", "players", "pairs", "p50 ms", "p99 ms", "fill s",
              "failed");
  std::vector<double> p99s;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    Figures& figures = stores[i]->Results();
    p99s.push_back(figures.pair.Quantile(0.99));
    std::printf("  %9d %8zu %9.3f %9.3f %9.1f %8d\n", sizes[i], figures.pair.ms.size(),
                figures.pair.Quantile(0.50), p99s.back(), figures.fillSeconds, figures.failures);
  }
  if (sizes.size() > 1) {
    std::printf("  p99 at %d players / p99 at %d players = %.2f\n", sizes.back(), sizes.front(),
                p99s.back() / p99s.front());
  }
  std::fflush(stdout);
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
    std::filesystem::remove_all(base);
    Report("SQLite", sizes, pairs, [&](int players) {
      return service::OpenSqlitePlayerStore(base / std::to_string(players));
    });
  }
  if (backend == "both" || backend == "postgres") {
    testing::ThrowawayPostgres postgres;
    if (!postgres.Running()) {
      std::fprintf(stderr, "the throw-away PostgreSQL server did not start\n");
      return 1;
    }
    Report("PostgreSQL", sizes, pairs, [&](int players) {
      return service::OpenPostgresPlayerStore(
          postgres.Database("scaling" + std::to_string(players)), 1);
    });
  }
  std::filesystem::remove_all(base);
  return 0;
}
