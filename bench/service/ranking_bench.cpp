// How the world ranking's answer time grows with the number of ranked players: one UploadRank
// followed by one RankList of the same player, through the service's request handling (JSON,
// signature check, store), at 10^4, 10^5 and 10^6 ranked players, on SQLite and PostgreSQL.
//
//   ranking_bench [--sizes 10000,100000,1000000] [--calls 2000] [--sqlite-only]
//
// All sizes are filled first and then measured in interleaved rounds of 100 pairs each, so that
// a change in the machine's load during the run weighs on every size alike. Bounded: at most
// `calls` pairs per size and 60 s of measuring per backend.

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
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

// Each Subject owns one store, imports random scores into it and builds a GameService on it. Main
// creates a Subject per size, then Measure calls Round on them in turn, and Round sends signed
// requests straight to GameService::Handle and records the times in the Subject. The percentiles
// are worked out after the last round. Main does this for SQLite first and then, unless told
// otherwise, for PostgreSQL, where the server object is declared before the subjects so that it
// outlives their stores.
constexpr double kMaxMeasuringSeconds = 60;
constexpr int kPairsPerRound = 100;
constexpr std::int32_t kScoreRange = 1000000;  // best scores are drawn from 0 .. 10^6

// Sorts its own copy, so the samples stay in the order measured. The index is rounded down: 2000
// samples at 0.99 give 0.99 * 1999 = 1979.01, index 1979.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

template <net::Record T>
std::string Body(const T& payload, std::int64_t uid, const std::string& secret) {
  net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), uid, 1);
  msg.Sign(secret);
  return msg.Text();
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One store filled with `players` ranked players, and its samples.
struct Subject {
  int players = 0;
  std::unique_ptr<service::PlayerStore> store;
  std::unique_ptr<service::GameService> game;
  // Seeded with the player count, so a given size gets the same imported scores on both backends.
  std::mt19937 random;
  double fillSeconds = 0;
  std::vector<double> pairMs, uploadMs, listMs;

  // The store arrives opened and is filled here. The fill time covers drawing the names and scores
  // as well as the import.
  Subject(int count, std::unique_ptr<service::PlayerStore> filled)
      : players(count), store(std::move(filled)), random(count) {
    const auto start = Clock::now();
    std::vector<std::pair<std::string, std::int32_t>> ranked;
    ranked.reserve(players);
    for (int i = 0; i < players; ++i) {
      ranked.emplace_back("bench-" + std::to_string(i),
                          static_cast<std::int32_t>(random() % kScoreRange));
    }
    store->Import(ranked);
    fillSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The same service gives out the secrets and gets the requests signed with them, so the key
    // needs to match nothing outside this program.
    game = std::make_unique<service::GameService>(*store, std::string(32, 'k'),
                                                  std::vector<net::DataActivity>{});
  }

  void Round(int pairs) {
    for (int i = 0; i < pairs; ++i) {
      // Uids are given out in import order, from 1.
      const std::int64_t uid = 1 + static_cast<std::int64_t>(random() % players);
      // Secrets and signed bodies are made before the clock starts, so client-side work stays out
      // of the figures.
      const std::string secret = game->SecretFor(uid);
      // Draws from 0 to 1099999 while imported scores end at 999999, so about one upload in eleven
      // beats every imported score.
      const auto point = static_cast<std::int32_t>(random() % (kScoreRange + kScoreRange / 10));
      const std::string upload = Body(net::Req_UploadRank{1, point}, uid, secret);
      const std::string list = Body(net::Req_RankList{1}, uid, secret);
      const auto start = Clock::now();
      const int uploadCode = game->Handle("rank/uploadRank", upload).code;
      const auto uploaded = Clock::now();
      const int listCode = game->Handle("rank/rankList", list).code;
      const auto listed = Clock::now();
      // One refused call ends the program, so the samples hold accepted requests alone.
      if (uploadCode != 0 || listCode != 0) {
        std::fprintf(stderr, "refused: %d %d\n", uploadCode, listCode);
        std::exit(1);
      }
      pairMs.push_back(Milliseconds(start, listed));
      uploadMs.push_back(Milliseconds(start, uploaded));
      listMs.push_back(Milliseconds(uploaded, listed));
    }
  }
};

void Measure(const char* backend, std::vector<std::unique_ptr<Subject>>& subjects, int calls) {
  const auto start = Clock::now();
  for (int done = 0; done < calls; done += kPairsPerRound) {
    // Checked between rounds, so a round once begun is finished for every size and the sizes keep
    // equal sample counts.
    if (std::chrono::duration<double>(Clock::now() - start).count() > kMaxMeasuringSeconds) break;
    for (auto& subject : subjects) subject->Round(std::min(kPairsPerRound, calls - done));
  }
  for (const auto& subject : subjects) {
    std::printf(
        "%-9s players=%-8d fill=%6.1fs pairs=%-5zu p50=%7.3f ms  p99=%7.3f ms  (upload p99 "
        "%.3f, ranking p99 %.3f)\n",
        backend, subject->players, subject->fillSeconds, subject->pairMs.size(),
        Percentile(subject->pairMs, 0.5), Percentile(subject->pairMs, 0.99),
        Percentile(subject->uploadMs, 0.99), Percentile(subject->listMs, 0.99));
  }
  // Compares the last size given with the first, so it shows growth when the sizes are listed in
  // ascending order.
  if (subjects.size() >= 2) {
    std::printf(
        "%-9s p99 at %d / p99 at %d = %.2f\n", backend, subjects.back()->players,
        subjects.front()->players,
        Percentile(subjects.back()->pairMs, 0.99) / Percentile(subjects.front()->pairMs, 0.99));
  }
  std::fflush(stdout);
}

// Reads the number at p, then moves past the next comma: "10,20" gives 10 and 20, and a trailing
// comma adds nothing. Text that isn't a number becomes 1, since Round needs at least one player
// for its remainder.
std::vector<int> ParseSizes(const char* text) {
  std::vector<int> sizes;
  for (const char* p = text; *p;) {
    sizes.push_back(std::max(1, std::atoi(p)));
    p = std::strchr(p, ',');
    if (!p) break;
    ++p;
  }
  return sizes;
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

  const auto folder = std::filesystem::temp_directory_path() /
                      ("marivex-ranking-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    std::vector<std::unique_ptr<Subject>> subjects;
    for (int players : sizes) {
      subjects.push_back(std::make_unique<Subject>(
          players, service::OpenSqlitePlayerStore(folder / std::to_string(players))));
    }
    Measure("sqlite", subjects, calls);
  }
  std::filesystem::remove_all(folder);
  if (sqliteOnly) return 0;

  test::ThrowawayPostgres postgres;
  if (!postgres.Running()) {
    std::printf("postgres  (the throw-away server did not start)\n");
    return 0;
  }
  std::vector<std::unique_ptr<Subject>> subjects;
  for (int players : sizes) {
    subjects.push_back(std::make_unique<Subject>(
        players,
        service::OpenPostgresPlayerStore(postgres.Database("bench" + std::to_string(players)), 1)));
  }
  Measure("postgres", subjects, calls);
  return 0;
}
