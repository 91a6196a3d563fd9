// marivex-service: the game service on HTTP, on SQLite by default or on PostgreSQL.

#include <pthread.h>
#include <signal.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "net/json_parser.h"
#include "server/game_service.h"
#include "server/http_front.h"
#include "server/player_store.h"
#include "server/service_key.h"

namespace {

using namespace marivex;

// An empty XDG_DATA_HOME counts as unset. With HOME unset too, the folder is relative to the
// working directory: ./.local/share/marivex-service.
std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "marivex-service";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local" / "share" / "marivex-service";
}

// No file name means an empty list. A file that cannot be opened throws, which main turns into
// exit code 1 before it starts listening.
std::vector<net::DataActivity> LoadActivities(const std::string& file) {
  if (file.empty()) return {};
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  return net::JsonParser::CheckResult<net::DataActivityList>(text).arrayData;
}

// host:port, the host in brackets for IPv6.
bool SplitListen(const std::string& text, std::string& host, int& port) {
  // The last colon separates the port, so the colons of an IPv6 host stay in the host:
  // "[::1]:8270" splits into "[::1]" and 8270, and the brackets are then removed to give "::1".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  try {
    // Throws both when no number is found and when it does not fit an int; either way the text is
    // refused.
    port = std::stoi(text.substr(colon + 1));
  } catch (const std::exception&) {
    return false;
  }
  return !host.empty() && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("marivex-service: the Marivex game service (players and the world ranking)");
  std::string dataFolder = DefaultDataFolder().string();
  std::string listen = "127.0.0.1:8270";
  std::string bind;
  int port = -1;
  std::string postgres;
  std::string keyFile;
  std::string activities;
  int connections = 8;
  int threads = service::HttpFront::kDefaultWorkerThreads;
  service::ServiceLimits limits;
  bool quiet = false;
  app.add_option("--data", dataFolder, "folder of the SQLite database and the generated key")
      ->capture_default_str();
  app.add_option("--listen", listen, "HOST:PORT to serve on; port 0 picks a free one")
      ->capture_default_str();
  app.add_option("--bind", bind, "host to serve on (overrides the host of --listen)");
  app.add_option("--port", port, "port to serve on (overrides the port of --listen)");
  app.add_option("--postgres", postgres,
                 "PostgreSQL connection string; the database then holds all state, and any "
                 "number of instances sharing one service key can serve it");
  app.add_option("--connections", connections, "PostgreSQL connections of this instance")
      ->capture_default_str();
  app.add_option("--key-file", keyFile,
                 "file holding the service key (64 hex digits); else MARIVEX_SERVICE_KEY, else "
                 "DATA/service.key, made on first start");
  app.add_option("--activities", activities, "JSON file of the activity list to serve");
  app.add_option("--threads", threads, "connections served at once")->capture_default_str();
  app.add_option("--top-rows", limits.topRows, "rows of the leading list of the world ranking")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  app.add_flag("--quiet", quiet, "no line per request");
  CLI11_PARSE(app, argc, argv);

  std::string host;
  int listenPort = 0;
  if (!SplitListen(listen, host, listenPort)) {
    std::cerr << "marivex-service: --listen takes HOST:PORT, not " << listen << "\n";
    return 2;
  }
  if (!bind.empty()) host = bind;
  if (port >= 0) listenPort = port;

  // SIGTERM and SIGINT are taken by one waiting thread, so the server stops between requests.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    const std::string key = service::LoadServiceKey(
        keyFile.empty() ? std::nullopt : std::optional<std::filesystem::path>(keyFile), dataFolder);
    std::unique_ptr<service::PlayerStore> store =
        postgres.empty() ? service::OpenSqlitePlayerStore(dataFolder)
                         : service::OpenPostgresPlayerStore(postgres, connections);
    service::GameService game(*store, key, LoadActivities(activities), limits);
    service::HttpFront front(game, !quiet, threads);
    const int bound = front.Bind(host, listenPort);
    if (bound < 0) {
      std::cerr << "marivex-service: cannot listen on " << host << ":" << listenPort << "\n";
      return 1;
    }
    std::thread stopper([&front, stopSignals] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      front.Stop();
    });
    std::printf("listening on %s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    const bool served = front.Run();
    // Wake the waiting thread when serving ended by itself.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::printf("stopped\n");
    return served ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "marivex-service: " << error.what() << "\n";
    return 1;
  }
}
