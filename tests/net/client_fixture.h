#pragma once

// The service client as the game holds it, on a frame loop driven by the test, talking over the
// platform's HTTP client to a real server on 127.0.0.1.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/date_time_utils.h"
#include "net/messager.h"
#include "net/net_ui.h"
#include "net/player_manager.h"
#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"
#include "support/frame_pump.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"

namespace marivex::net {

// Lines of either kind in a capture that begin with `prefix`.
inline int CountLines(const test::LogCapture& log, std::string_view prefix) {
  int count = 0;
  for (const auto* lines : {&log.infos, &log.errors}) {
    for (const std::string& line : *lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return count;
}

inline bool Logged(const test::LogCapture& log, std::string_view text) {
  for (const auto* lines : {&log.infos, &log.errors}) {
    for (const std::string& line : *lines) {
      if (line.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// A stand-in service that records what it was sent and answers a set text.
class CaptureServer {
 public:
  CaptureServer() {
    local_.server.Post(R"(/(.+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                         std::lock_guard lock(mutex_);
                         bodies.push_back(request.body);
                         paths.push_back(request.path);
                         contentTypes.push_back(request.get_header_value("Content-Type"));
                         accepts.push_back(request.get_header_value("Accept"));
                         response.set_content(reply, "application/json");
                       });
    local_.Start();
  }
  std::string BaseUrl() const { return local_.Url("/"); }
  std::size_t Received() {
    std::lock_guard lock(mutex_);
    return bodies.size();
  }

  std::string reply = R"({"code":0,"desc":null,"time":1700000000000,"data":null})";
  std::vector<std::string> bodies, paths, contentTypes, accepts;

 private:
  test::LocalHttpServer local_;
  std::mutex mutex_;
};

struct Client {
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  Client(const std::string& baseUrl, std::filesystem::path secretFolder)
      : players(std::move(secretFolder)),
        messager({loop, http, players, loading, warning, serviceClock}, baseUrl,
                 [this] { return chinese; }) {}

  // Runs frames until `done` holds or 10 s of wall time pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& done) {
    test::PumpFrames(loop, http, done);
    return done();
  }
  void Frame() {
    test::PumpFrames(
        loop, http, [] { return false; }, 0.0005);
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
