// How the world ranking's answer time grows with the number of ranked players: one UploadRank
// followed by one RankList of the same player, through the service's request handling (JSON,
// signature check, store), at 10^4, 10^5 and 10^6 ranked players, on SQLite and PostgreSQL.
//
//   ranking_bench [--sizes 10000,100000,1000000] [--calls 2000] [--sqlite-only]
//
// Bounded: each size stops after `calls` pairs or 30 s, whichever comes first.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "net/envelope.h"
#include "server/game_service.h"
#include "server/player_store.h"
#include "support/throwaway_postgres.h"

namespace {

using namespace marivex;
using Clock = std::chrono::steady_clock;

constexpr double kMaxSecondsPerSize = 30;
constexpr std::int32_t kScoreRange = 1000000;  // best scores are drawn from 0 .. 10^6

struct Figures {
  double p50Ms = 0, p99Ms = 0, fillSeconds = 0;
  double uploadP99Ms = 0, listP99Ms = 0;
  int calls = 0;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

template <net::Record T>
std::string Body(const T& payload, std::int64_t uid, const std::string& secret) {
  net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), uid, 1);
  msg.Sign(secret);
  return msg.Text();
}

Figures Measure(service::PlayerStore& store, int players, int calls) {
  std::mt19937 random(players);
  Figures figures;
  const auto fillStart = Clock::now();
  std::vector<std::pair<std::string, std::int32_t>> ranked;
  ranked.reserve(players);
  for (int i = 0; i < players; ++i) {
    ranked.emplace_back("bench-" + std::to_string(i),
                        static_cast<std::int32_t>(random() % kScoreRange));
  }
  store.Import(ranked);
  figures.fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();

  service::GameService game(store, std::string(32, 'k'), {});
  std::vector<double> ms, uploadMs, listMs;
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > kMaxSecondsPerSize) break;
    // Uids are given out in import order, from 1.
    const std::int64_t uid = 1 + static_cast<std::int64_t>(random() % players);
    const std::string secret = game.SecretFor(uid);
    const auto point = static_cast<std::int32_t>(random() % (kScoreRange + kScoreRange / 10));
    const auto callStart = Clock::now();
    const auto upload =
        game.Handle("rank/uploadRank", Body(net::Req_UploadRank{1, point}, uid, secret));
    const auto uploaded = Clock::now();
    const auto list = game.Handle("rank/rankList", Body(net::Req_RankList{1}, uid, secret));
    const auto listed = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(listed - callStart).count());
    uploadMs.push_back(std::chrono::duration<double, std::milli>(uploaded - callStart).count());
    listMs.push_back(std::chrono::duration<double, std::milli>(listed - uploaded).count());
    if (upload.code != 0 || list.code != 0) {
      std::fprintf(stderr, "refused: %d %d\n", upload.code, list.code);
      std::exit(1);
    }
  }
  figures.calls = static_cast<int>(ms.size());
  figures.p50Ms = Percentile(ms, 0.50);
  figures.p99Ms = Percentile(ms, 0.99);
  figures.uploadP99Ms = Percentile(uploadMs, 0.99);
  figures.listP99Ms = Percentile(listMs, 0.99);
  return figures;
}

std::vector<int> ParseSizes(const char* text) {
  std::vector<int> sizes;
  for (const char* p = text; *p;) {
    sizes.push_back(std::atoi(p));
    p = std::strchr(p, ',');
    if (!p) break;
    ++p;
  }
  return sizes;
}

void Report(const char* backend, const std::vector<int>& sizes, const std::vector<Figures>& all) {
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::printf(
        "%-10s players=%-8d fill=%6.1fs pairs=%-5d p50=%7.3f ms  p99=%7.3f ms  (upload p99 %.3f, "
        "list p99 %.3f)\n",
        backend, sizes[i], all[i].fillSeconds, all[i].calls, all[i].p50Ms, all[i].p99Ms,
        all[i].uploadP99Ms, all[i].listP99Ms);
  }
  if (all.size() >= 2) {
    std::printf("%-10s p99 at %d / p99 at %d = %.2f\n", backend, sizes.back(), sizes.front(),
                all.back().p99Ms / all.front().p99Ms);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {10000, 100000, 1000000};
  int calls = 2000;
  bool sqliteOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) sizes = ParseSizes(argv[++i]);
    if (!std::strcmp(argv[i], "--calls") && i + 1 < argc) calls = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--sqlite-only")) sqliteOnly = true;
  }
  std::printf("UploadRank + RankList of one player (in-process request handling), %d pairs\n",
              calls);

  std::vector<Figures> sqlite;
  for (int players : sizes) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("marivex-ranking-bench-" + std::to_string(players));
    std::filesystem::remove_all(folder);
    {
      auto store = service::OpenSqlitePlayerStore(folder);
      sqlite.push_back(Measure(*store, players, calls));
    }
    std::filesystem::remove_all(folder);
  }
  Report("sqlite", sizes, sqlite);
  if (sqliteOnly) return 0;

  test::ThrowawayPostgres postgres;
  if (!postgres.Running()) {
    std::printf("postgres   (the throw-away server did not start)\n");
    return 0;
  }
  std::vector<Figures> pg;
  for (int players : sizes) {
    auto store =
        service::OpenPostgresPlayerStore(postgres.Database("bench" + std::to_string(players)), 1);
    pg.push_back(Measure(*store, players, calls));
  }
  Report("postgres", sizes, pg);
  return 0;
}
