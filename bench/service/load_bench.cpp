// Load test of marivex-service on loopback: many concurrent clients registering, then each
// uploading a score and reading the ranking in turn, against a service it starts itself on
// SQLite and on a throw-away PostgreSQL server. Bounded in requests and in time.
//
//   load_bench [--clients 50] [--seconds 10] [--max-requests 200000] [--players 2000]
//              [--sqlite-only]

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "net/envelope.h"
#include "support/service_process.h"
#include "support/throwaway_postgres.h"

namespace {

using namespace marivex;
using Clock = std::chrono::steady_clock;

// Main starts a service process for a backend and hands its port to Run, which drives it with one
// thread and one HTTP client object per simulated client. Run has two phases: the threads first
// register the players and keep the uid and secret from the replies, and after a join new threads
// send signed uploads and ranking reads for random registered players. Each thread writes to its
// own Samples, which are merged after the second join and turned into the printed figures by
// Percentile.
struct Options {
  int clients = 50;
  double seconds = 10;
  long maxRequests = 200000;
  int players = 2000;
  bool sqliteOnly = false;
};

struct Player {
  std::int64_t uid = 0;
  std::string secret;
};

// Signs with the player's secret before taking the text. Registration passes a default Player,
// since the uid and secret are first known from its reply.
template <net::Record T>
std::string Body(const T& payload, const Player& player) {
  net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), player.uid, 1);
  msg.Sign(player.secret);
  return msg.Text();
}

struct Samples {
  std::vector<double> registerMs, uploadMs, listMs;
  long failures = 0;
  void Add(const Samples& other) {
    registerMs.insert(registerMs.end(), other.registerMs.begin(), other.registerMs.end());
    uploadMs.insert(uploadMs.end(), other.uploadMs.begin(), other.uploadMs.end());
    listMs.insert(listMs.end(), other.listMs.begin(), other.listMs.end());
    failures += other.failures;
  }
};

// Takes a copy, so sorting leaves the caller's samples alone. The index is rounded down: 100
// values at 0.99 give 0.99 * 99 = 98.01, index 98, the second largest.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// One POST; the reply's code, or -1 when the transfer failed.
int Post(httplib::Client& client, const char* path, const std::string& body, std::string* data,
         double& ms) {
  const auto start = Clock::now();
  const auto result = client.Post(path, body, "application/octet-stream");
  ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // A missing reply and any status but 200 count as failed, as does a body that doesn't parse
  // below. ms is already set by then, so callers must check the code before keeping it.
  if (!result || result->status != 200) return -1;
  const auto resp = net::Resp::Parse(result->body);
  if (!resp) return -1;
  if (data) *data = resp->DataText();
  return resp->code;
}

void Run(const char* backend, int port, const Options& options) {
  std::vector<Player> players(options.players);
  // One slot per client, sized before the threads start and not resized, so a thread can write to
  // its own slot without a lock.
  std::vector<Samples> perClient(options.clients);
  std::atomic<long> requests{0};

  // Registration, spread over the clients.
  const auto registerStart = Clock::now();
  {
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        // Client c takes every clients-th index, so no two threads write the same player. With 50
        // clients and 2000 players, client 3 registers 3, 53, ... 1953, 40 in all.
        for (int i = c; i < options.players; i += options.clients) {
          std::string data;
          double ms = 0;
          const std::string body =
              Body(net::Req_RoleRegistry{std::string(backend) + "-device-" + std::to_string(i),
                                         "p" + std::to_string(i), "0"},
                   Player{});
          if (Post(client, "/role/registry", body, &data, ms) != 0) {
            ++perClient[c].failures;
            continue;
          }
          perClient[c].registerMs.push_back(ms);
          const auto info = net::JsonParser::ToObject<net::PlayerInfo>(data);
          // A player whose registration failed keeps uid 0, which the next phase skips.
          if (info) players[i] = {info->uid, info->secret.value_or("")};
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  const double registerSeconds =
      std::chrono::duration<double>(Clock::now() - registerStart).count();

  // Uploads and ranking reads until the time or the request budget runs out.
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(options.seconds);
  {
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        // Seeded by client number, so a client draws from the same sequence against both backends.
        std::mt19937 random(c);
        Samples& samples = perClient[c];
        // Claims both requests of a pass before sending, so the threads together can't exceed the
        // limit: with a limit of 5, the claims reach 2 and 4, and the third, 6, ends the loop. A
        // pass begun before the deadline still runs to its end.
        while (Clock::now() < end && requests.fetch_add(2) + 2 <= options.maxRequests) {
          const Player& player = players[random() % players.size()];
          if (player.uid == 0) continue;
          double ms = 0;
          const int point = static_cast<int>(random() % 1000000);
          if (Post(client, "/rank/uploadRank", Body(net::Req_UploadRank{1, point}, player), nullptr,
                   ms) == 0) {
            samples.uploadMs.push_back(ms);
          } else {
            ++samples.failures;
          }
          if (Post(client, "/rank/rankList", Body(net::Req_RankList{1}, player), nullptr, ms) ==
              0) {
            samples.listMs.push_back(ms);
          } else {
            ++samples.failures;
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  // Real elapsed time, which can run past options.seconds while the last passes finish.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  Samples all;
  for (const Samples& samples : perClient) all.Add(samples);
  std::vector<double> both = all.uploadMs;
  both.insert(both.end(), all.listMs.begin(), all.listMs.end());
  std::printf("%-9s clients=%d  registrations=%zu in %.2fs (%.0f/s, p50 %.2f ms, p99 %.2f ms)\n",
              backend, options.clients, all.registerMs.size(), registerSeconds,
              static_cast<double>(all.registerMs.size()) / registerSeconds,
              Percentile(all.registerMs, 0.5), Percentile(all.registerMs, 0.99));
  std::printf(
      "%-9s upload+ranking: %zu requests in %.2fs = %.0f requests/s; p50 %.2f ms, p99 %.2f ms "
      "(upload p99 %.2f, ranking p99 %.2f); failures %ld\n",
      backend, both.size(), seconds, static_cast<double>(both.size()) / seconds,
      Percentile(both, 0.5), Percentile(both, 0.99), Percentile(all.uploadMs, 0.99),
      Percentile(all.listMs, 0.99), all.failures);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
    if (!std::strcmp(argv[i], "--clients")) options.clients = std::max(1, std::atoi(next()));
    if (!std::strcmp(argv[i], "--seconds")) options.seconds = std::min(60.0, std::atof(next()));
    if (!std::strcmp(argv[i], "--max-requests")) options.maxRequests = std::atol(next());
    if (!std::strcmp(argv[i], "--players")) options.players = std::max(1, std::atoi(next()));
    if (!std::strcmp(argv[i], "--sqlite-only")) options.sqliteOnly = true;
  }
  const auto folder =
      std::filesystem::temp_directory_path() / ("marivex-load-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    test::ServiceProcess service({"--data", (folder / "sqlite").string()});
    if (service.Port() == 0) return 1;
    Run("sqlite", service.Port(), options);
  }
  if (!options.sqliteOnly) {
    test::ThrowawayPostgres postgres;
    if (postgres.Running()) {
      test::ServiceProcess service({"--data", (folder / "pg").string(), "--postgres",
                                    postgres.Database("load"), "--connections", "16"});
      if (service.Port() == 0) return 1;
      Run("postgres", service.Port(), options);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
