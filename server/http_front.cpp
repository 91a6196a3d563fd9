#include "server/http_front.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace marivex::service {

struct HttpFront::Impl {
  GameService& service;
  bool logRequests;
  httplib::Server server;
  std::mutex logMutex;
  int listenSocket = -1;

  void LogLine(const std::string& path, std::int64_t uid, std::int32_t code, double ms) {
    if (!logRequests) return;
    std::lock_guard lock(logMutex);
    std::printf("POST %s uid=%lld code=%d %.2f ms\n", path.c_str(), static_cast<long long>(uid),
                code, ms);
    std::fflush(stdout);
  }
};

HttpFront::HttpFront(GameService& service, bool logRequests, int workerThreads)
    : impl_(new Impl{service, logRequests, {}, {}, -1}) {
  Impl& impl = *impl_;
  impl.server.new_task_queue = [workerThreads] {
    return new httplib::ThreadPool(static_cast<std::size_t>(std::max(1, workerThreads)));
  };
  impl.server.set_socket_options([&impl](socket_t socket) {
    httplib::default_socket_options(socket);
    impl.listenSocket = socket;
  });
  impl.server.set_payload_max_length(service.Limits().bodyBytes);
  // The reply's headers and body go out in separate writes; with Nagle's algorithm the body
  // waits for the client's delayed ACK, 40 ms on Linux, on every keep-alive request.
  impl.server.set_tcp_nodelay(true);
  impl.server.Post(R"(/(.+))", [&impl](const httplib::Request& request,
                                       httplib::Response& response) {
    const auto start = std::chrono::steady_clock::now();
    const GameService::Outcome outcome = impl.service.Handle(request.path, request.body);
    response.set_content(outcome.body, "application/json; charset=utf-8");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    impl.LogLine(request.path, outcome.uid, outcome.code, took.count());
  });
  // Refusals made before a handler runs still answer an envelope with a failure code.
  impl.server.set_error_handler([&impl](const httplib::Request& request,
                                        httplib::Response& response) {
    std::int32_t code = kNotServed;
    if (response.status == 413) {
      code = kTooLarge;
      response.set_content(impl.service.Refusal(kTooLarge, "the request body is too large"),
                           "application/json; charset=utf-8");
      response.status = 200;
    } else {
      response.set_content(impl.service.Refusal(kNotServed, "only POST to an endpoint is served"),
                           "application/json; charset=utf-8");
    }
    impl.LogLine(request.path, 0, code, 0);
  });
}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? impl_->server.bind_to_any_port(host)
                              : (impl_->server.bind_to_port(host, port) ? port : -1);
  // The library listens with a queue of 5 connections; a burst of clients beyond that would wait
  // a second for the kernel's retry. Listening again on the same socket lengthens the queue.
  if (bound >= 0 && impl_->listenSocket >= 0) ::listen(impl_->listenSocket, SOMAXCONN);
  return bound;
}

bool HttpFront::Run() {
  return impl_->server.listen_after_bind();
}

void HttpFront::Stop() {
  impl_->server.stop();
}

}  // namespace marivex::service
