// Load test of marivex-service on loopback: many concurrent clients register, upload scores and
// read the world ranking against a real service process on SQLite and on a throw-away PostgreSQL
// server, bounded in requests and in time. Beside it, the anchor of a ranking write plus read on
// this machine: redis-benchmark's ZADD and ZREVRANK against a redis-server of its own.
//
//   service_load [--clients 50] [--rounds 100] [--seconds 60] [--backend both|sqlite|postgres]
//                [--no-redis]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/service/latency.h"
#include "bench/service/service_calls.h"
#include "net/envelope.h"
#include "tests/support/service_process.h"
#include "tests/support/throwaway_postgres.h"

namespace {

using namespace marivex;
using Clock = std::chrono::steady_clock;

// main fills these from the command line; the initial values are the defaults its help text
// prints.
struct LoadOptions {
  int clients = 50;
  int rounds = 100;  // upload + ranking pairs per client after its registration
  // Counted from before the client threads start, so their start-up and registration use up part
  // of it.
  double seconds = 60;
};

// The keys under which RunClient files its latencies, in printing order. A key missing here would
// count in the total but get no row.
const char* const kOperations[] = {"RoleRegistry", "UploadRank", "RankList"};

// Tally of one client. Its own thread alone writes it and LoadService reads it after the join, so
// it needs no lock.
struct ClientResult {
  std::map<std::string, bench::Latencies> latencies;
  int failures = 0;
  std::string firstFailure;

  // Hands `succeeded` back so that the caller can stop on a failure. The postfix increment stores
  // a reason only while the count is still 0; later failures just raise it.
  bool Count(bool succeeded, const std::string& failure) {
    if (!succeeded && failures++ == 0) firstFailure = failure;
    return succeeded;
  }
};

// One call; its latency, and for a transport error or a refusal the reason in `failure`.
bool Post(httplib::Client& http, const std::string& path, const std::string& body,
          bench::Latencies& latencies, net::Resp& reply, std::string& failure) {
  const auto start = Clock::now();
  const httplib::Result result = http.Post(path, body, "application/octet-stream");
  // Recorded before the result is examined, so failed and refused calls also enter the quantiles
  // and the request counts.
  latencies.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  if (!result) {
    failure = path + ": " + httplib::to_string(result.error());
    return false;
  }
  const std::optional<net::Resp> parsed = net::Resp::Parse(result->body);
  // Success takes all three: HTTP 200, a body that parses and code 0. Otherwise `reply` keeps its
  // former content.
  if (result->status != 200 || !parsed || parsed->code != 0) {
    failure = path + ": HTTP " + std::to_string(result->status) + " " + result->body;
    return false;
  }
  reply = *parsed;
  return true;
}

// Body of one client thread. Registration yields the uid and secret that sign every later call, so
// the client ends early when either step of it fails.
void RunClient(int index, int port, const LoadOptions& options, Clock::time_point deadline,
               std::barrier<>& start, ClientResult& out) {
  httplib::Client http("127.0.0.1", port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);  // as libcurl, the game's transport, does
  http.set_read_timeout(30);
  // A fixed seed per client repeats its scores from run to run: client 0 seeds with 1, client 2
  // with 15839.
  std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
  std::uniform_int_distribution<std::int32_t> points(0, 1'000'000);
  // Holds the first request back until every client and LoadService have arrived. A return before
  // this line would leave the others waiting forever.
  start.arrive_and_wait();
  net::Resp reply;
  std::string failure;
  // The index separates the clients of one run, the process id separates this run from others.
  const std::string userId = "load-" + std::to_string(::getpid()) + "-" + std::to_string(index);
  // Count takes `failure` by reference, so it sees the text Post writes, whichever argument is
  // evaluated first.
  if (!out.Count(
          Post(http, "/role/registry", bench::RegistryBody(userId, "p" + std::to_string(index)),
               out.latencies["RoleRegistry"], reply, failure),
          failure)) {
    return;
  }
  const auto player = net::JsonParser::ToObject<net::PlayerInfo>(reply.DataText());
  if (!out.Count(player && player->secret, "/role/registry: no player record with a secret")) {
    return;
  }
  const bench::Caller caller{player->uid, *player->secret};
  // The deadline is tested once a round, so an upload is always followed by its ranking read and a
  // round already begun runs past the deadline. A failed call is counted and the loop goes on.
  for (int round = 0; round < options.rounds && Clock::now() < deadline; ++round) {
    out.Count(Post(http, "/rank/uploadRank", bench::UploadBody(caller, points(random)),
                   out.latencies["UploadRank"], reply, failure),
              failure);
    out.Count(Post(http, "/rank/rankList", bench::RankListBody(caller), out.latencies["RankList"],
                   reply, failure),
              failure);
  }
}

// Runs all clients against one service, then pools their samples and prints the totals and a row
// per operation.
void LoadService(const std::string& backend, int port, const LoadOptions& options) {
  // Sized before any thread starts, because each thread holds a reference to its element and
  // growth would move them.
  std::vector<ClientResult> results(options.clients);
  // One place more than there are clients, for this thread: 50 clients make a barrier of 51.
  std::barrier start(options.clients + 1);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options.seconds));
  std::vector<std::thread> clients;
  for (int i = 0; i < options.clients; ++i) {
    // std::thread copies its arguments, hence the reference wrappers; the joins below keep the
    // referenced locals alive long enough.
    clients.emplace_back(RunClient, i, port, std::cref(options), deadline, std::ref(start),
                         std::ref(results[i]));
  }
  start.arrive_and_wait();
  // Timing begins once the barrier opens, which leaves thread creation out of the rate but keeps
  // registration in.
  const auto began = Clock::now();
  for (std::thread& client : clients) client.join();
  const double wall = std::chrono::duration<double>(Clock::now() - began).count();

  // Samples are pooled before the quantiles are taken, since a p99 cannot be derived from the p99
  // values of single clients.
  std::map<std::string, bench::Latencies> merged;
  int failures = 0;
  for (const ClientResult& result : results) {
    failures += result.failures;
    if (!result.firstFailure.empty()) std::fprintf(stderr, "%s\n", result.firstFailure.c_str());
    for (const auto& [operation, latencies] : result.latencies) merged[operation].Append(latencies);
  }
  std::size_t total = 0;
  for (const auto& entry : merged) total += entry.second.ms.size();
  std::printf("\n%s: %d clients, %zu requests in %.2f s = %.0f requests/s, %d failed\n",
              backend.c_str(), options.clients, total, wall, static_cast<double>(total) / wall,
              failures);
  std::printf("  %-13s %8s %12s %9s %9s\n", "operation", "requests", "requests/s", "p50 ms",
              "p99 ms");
  for (const char* operation : kOperations) {
    // Indexing creates an empty entry for an operation that was never called, such as UploadRank
    // with --rounds 0.
    bench::Latencies& latencies = merged[operation];
    std::printf("  %-13s %8zu %12.0f %9.2f %9.2f\n", operation, latencies.ms.size(),
                static_cast<double>(latencies.ms.size()) / wall, latencies.Quantile(0.50),
                latencies.Quantile(0.99));
  }
}

// Returns a new, empty folder named after the process id, clearing whatever a former process with
// the same id left. The caller removes it.
std::filesystem::path TempFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("marivex-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void LoadSqlite(const LoadOptions& options) {
  const auto folder = TempFolder("load-sqlite");
  {
    // The inner scope destroys the service object before its data folder is deleted below.
    testing::ServiceProcess service({"--data", folder.string(), "--quiet"});
    if (service.Port() == 0) {
      std::fprintf(stderr, "marivex-service on SQLite did not start\n");
    } else {
      LoadService("SQLite", service.Port(), options);
    }
  }
  std::filesystem::remove_all(folder);
}

void LoadPostgres(const LoadOptions& options) {
  // Declared outside the service's scope, so the database server outlives the service that is
  // connected to it.
  testing::ThrowawayPostgres postgres;
  if (!postgres.Running()) {
    std::fprintf(stderr, "the throw-away PostgreSQL server did not start\n");
    return;
  }
  const auto folder = TempFolder("load-postgres");
  {
    testing::ServiceProcess service({"--data", folder.string(), "--postgres",
                                     postgres.Database("load"), "--connections", "16", "--quiet"});
    if (service.Port() == 0) {
      std::fprintf(stderr, "marivex-service on PostgreSQL did not start\n");
    } else {
      LoadService("PostgreSQL", service.Port(), options);
    }
  }
  std::filesystem::remove_all(folder);
}

// A port on 127.0.0.1 that was free a moment ago.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the system pick one; getsockname then reads the choice.
  // When either call fails the result is 0.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// True only for exit status 0; for a pipeline that is the status of its last command.
bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// Prints the command and the summary line of its -q output (its progress lines end in CR).
void ShowCommand(const std::string& command) {
  std::printf("$ %s\n", command.c_str());
  // The child writes to the same output directly, so text still buffered here would appear after
  // the child's lines.
  std::fflush(stdout);
  Shell(command + " 2>&1 | tr '\\r' '\\n' | grep 'requests per second'");
}

// Starts a private server, waits for it, measures writes before reads, then shuts it down and
// deletes its folder.
void RedisAnchor() {
  const int port = FreePort();
  const auto folder = TempFolder("redis");
  const std::string at = " -h 127.0.0.1 -p " + std::to_string(port);
  // Snapshots and the append-only file are off, which keeps disk writes out of the figures.
  if (!Shell("redis-server --bind 127.0.0.1 --port " + std::to_string(port) +
             " --save '' --appendonly no --daemonize yes --dir " + folder.string() + " --pidfile " +
             (folder / "redis.pid").string() + " --logfile " + (folder / "redis.log").string())) {
    std::fprintf(stderr, "redis-server did not start\n");
    return;
  }
  // A daemonized server can return from its start command before it accepts connections, so ping
  // up to 100 times, 50 ms apart: about 5 s of waiting.
  for (int i = 0; i < 100 && !Shell("redis-cli" + at + " ping >/dev/null 2>&1"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::printf("\nRedis anchor (redis-server on 127.0.0.1:%d):\n", port);
  ShowCommand("redis-benchmark" + at + " -c 50 -n 100000 -t zadd -q");
  // A set of up to 100000 members, then ranks read from it at random.
  ShowCommand("redis-benchmark" + at + " -c 50 -n 100000 -r 100000 -t zadd -q");
  // Reads the myzset that the run above filled, so it has to come after it.
  ShowCommand("redis-benchmark" + at +
              " -c 50 -n 100000 -r 100000 -q ZREVRANK myzset element:__rand_int__");
  // Random members repeat: 100000 draws from 100000 names hit about 63,000 different ones, so the
  // real size is printed.
  Shell("redis-cli" + at + " zcard myzset | sed 's/^/members in myzset: /'");
  // The server must stop before the folder with its log and pid file goes.
  Shell("redis-cli" + at + " shutdown nosave >/dev/null 2>&1");
  std::filesystem::remove_all(folder);
}

}  // namespace

// Returns 2 for client or round counts out of range. Failed calls do not change the exit status;
// they appear in the printed counts.
int main(int argc, char** argv) {
  CLI::App app("service_load: concurrent clients against marivex-service on loopback");
  LoadOptions options;
  std::string backend = "both";
  bool noRedis = false;
  app.add_option("--clients", options.clients, "concurrent clients")->capture_default_str();
  app.add_option("--rounds", options.rounds, "upload + ranking pairs per client")
      ->capture_default_str();
  app.add_option("--seconds", options.seconds, "time bound per backend")->capture_default_str();
  app.add_option("--backend", backend, "both, sqlite or postgres")->capture_default_str();
  app.add_flag("--no-redis", noRedis, "skip the redis-benchmark anchor");
  // This macro returns from main by itself after --help or a parse error.
  CLI11_PARSE(app, argc, argv);
  if (options.clients < 1 || options.rounds < 0) {
    std::fprintf(stderr, "service_load: --clients must be at least 1, --rounds at least 0\n");
    return 2;
  }
  if (backend == "both" || backend == "sqlite") LoadSqlite(options);
  if (backend == "both" || backend == "postgres") LoadPostgres(options);
  if (!noRedis) RedisAnchor();
  return 0;
}
