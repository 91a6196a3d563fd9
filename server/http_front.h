#pragma once

// The service on HTTP: every POST to "/<endpoint path>" is one protocol call.

#include <memory>
#include <string>

#include "server/game_service.h"

namespace marivex::service {

class HttpFront {
 public:
  // `logRequests`: one line per request on standard output. `workerThreads`: connections
  // served at once (each kept-alive connection holds one while it lasts).
  HttpFront(GameService& service, bool logRequests, int workerThreads = kDefaultWorkerThreads);
  static constexpr int kDefaultWorkerThreads = 64;
  ~HttpFront();

  // Binds to host:port (port 0 picks a free port) and returns the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; returns false when serving failed.
  bool Run();
  // Safe from any thread.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace marivex::service
