#pragma once

// The service client as the game holds it, on a frame loop driven by the test, talking over the
// platform's HTTP client to a real server on 127.0.0.1.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/date_time_utils.h"
#include "net/messager.h"
#include "net/net_ui.h"
#include "net/player_manager.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/http/http_client.h"

namespace marivex::net {

// Every log line written while it lives.
struct LogLines {
  std::vector<std::string> lines;
  log::Sink previous;
  LogLines() {
    previous =
        log::SetSink([this](log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogLines() { log::SetSink(previous); }
  int Count(std::string_view prefix) const {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
  bool Contains(std::string_view text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// A stand-in service that records what it was sent and answers a set text.
class CaptureServer {
 public:
  CaptureServer() {
    server_.Post(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      bodies.push_back(request.body);
      paths.push_back(request.path);
      contentTypes.push_back(request.get_header_value("Content-Type"));
      accepts.push_back(request.get_header_value("Accept"));
      response.set_content(reply, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CaptureServer() {
    server_.stop();
    thread_.join();
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::size_t Received() {
    std::lock_guard lock(mutex_);
    return bodies.size();
  }

  std::string reply = R"({"code":0,"desc":null,"time":1700000000000,"data":null})";
  std::vector<std::string> bodies, paths, contentTypes, accepts;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
};

// A port on 127.0.0.1 that refuses connections: bound once for its number, then closed.
inline int RefusingPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

struct Client {
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  Client(const std::string& baseUrl, std::filesystem::path secretFolder)
      : players(std::move(secretFolder)),
        messager({loop, http, players, loading, warning, serviceClock}, baseUrl,
                 [this] { return chinese; }) {}

  // Runs frames until `done` holds or 10 s of wall time pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  void Frame() {
    loop.Frame(kFrameSeconds);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Runs frames until no call is in flight.
  bool Settle() {
    return RunUntil([this] { return messager.InFlight() == 0; });
  }

  bool chinese = false;
  FrameLoop loop;
  http::Client http;
  PlayerManager players;
  LoadingManager loading;
  WarningManager warning;
  DateTimeUtils serviceClock;
  Messager messager;
};

}  // namespace marivex::net
