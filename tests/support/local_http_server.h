#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace marivex::test {

// A real HTTP server on 127.0.0.1 on a port the kernel picks. Register handlers on `server`, then
// Start(); the destructor stops it.
class LocalHttpServer {
 public:
  LocalHttpServer() {
    // Enough workers that every connection of a burst is served while earlier ones keep alive.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_payload_max_length(kMaxBodyBytes);
    // Replies go out in pieces (headers, then body); without this each waits for a delayed ACK.
    server.set_tcp_nodelay(true);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() { Stop(); }

  // The socket listens once this returns, so requests made right after it queue for the server.
  bool Start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // stop() only ends a server that has begun to listen: wait for that, or Stop could hang.
    for (int waited = 0; !server.is_running(); ++waited) {
      if (waited == kStartWaitMs) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Stop() {
    if (!thread_.joinable()) return;
    server.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server;

 private:
  static constexpr int kWorkers = 96;
  static constexpr int kStartWaitMs = 10'000;
  static constexpr std::size_t kMaxBodyBytes = 256u << 20;

  int port_ = 0;
  std::thread thread_;
};

// A loopback port that nothing listens on: one the kernel handed out and that was closed again.
inline int ClosedLoopbackPort() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(sock);
  return ntohs(address.sin_port);
}

}  // namespace marivex::test
