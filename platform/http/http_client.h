#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marivex::http {

struct Header {
  std::string name;
  std::string value;
};
using Headers = std::vector<Header>;

// The value of the first header of that name (compared without regard to case), or empty.
std::string_view FindHeader(const Headers& headers, std::string_view name);

// What came back. A transfer that failed (no connection, a timeout, a reply over the size limit)
// has a non-empty `error` and whatever arrived before the failure; any HTTP status, 404 and 500
// included, is a completed transfer with an empty `error`.
struct Reply {
  long status = 0;  // HTTP status code; 0 when no status line arrived
  std::string body;
  Headers headers;    // of the final reply (after a 100-continue or a redirect)
  std::string error;  // the transport's error text; empty when the transfer completed

  bool completed() const { return error.empty(); }
  bool succeeded() const { return completed() && status >= 200 && status < 300; }
};

// Per-request limits; zero means "no limit" for the timeouts.
struct Limits {
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 30;       // the whole transfer, from its start to its last byte
  std::size_t maxReplyBytes = 64 << 20;  // a longer body fails the transfer
};

struct Request {
  std::string method = "GET";  // "GET", "POST", "PUT", "DELETE", "HEAD"
  std::string url;             // http:// or https:// only
  Headers headers;
  std::string body;  // bytes sent as they are (POST and PUT); typed application/octet-stream
                     // unless the headers give a Content-Type
  Limits limits;
};

using Completion = std::function<void(Reply)>;

// An asynchronous HTTP client for the main thread. Transfers run inside Poll(), which the frame
// loop calls once a frame: it moves every transfer on as far as its socket allows without
// blocking and runs the completion of each finished one right there, on the caller's thread. So
// callbacks need no locks and run at a known point of the frame; a transfer moves on only while
// the loop polls, which at 60 frames a second is far finer than any network round trip.
//
// Only http and https URLs are fetched; redirects are not followed.
class Client {
 public:
  using Id = std::uint64_t;

  // Transfers beyond `maxConnectionsPerHost` to one host wait for a connection to come free and
  // reuse it: a burst of requests then pays no handshake each, and stays within small accept
  // queues (5 connections in some servers), where a dropped connect costs a 1 s retry.
  static constexpr long kDefaultConnectionsPerHost = 4;

  explicit Client(Limits defaults = {}, long maxConnectionsPerHost = kDefaultConnectionsPerHost);
  // Abandons transfers still running; their completions are not called.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Starts a transfer and returns at once; `done` runs from a later Poll (never from inside
  // Send), exactly once, unless the transfer is cancelled.
  Id Send(Request request, Completion done);
  Id Get(std::string url, Headers headers, Completion done);
  Id Post(std::string url, std::string body, Headers headers, Completion done);
  // Abandons a transfer; its completion is not called. An unknown or finished id is ignored.
  void Cancel(Id id);

  // Moves transfers on and delivers the finished ones. Never blocks.
  void Poll();
  // Polls until no transfer runs or `maxSeconds` of wall time have passed, sleeping on the sockets
  // between polls. For tools and tests; the game polls once a frame instead. Returns whether
  // every transfer finished.
  bool WaitAll(double maxSeconds);

  std::size_t Running() const;
  const Limits& defaults() const { return defaults_; }

 private:
  struct Impl;
  Limits defaults_;
  std::unique_ptr<Impl> impl_;
};

// Blocking calls for work that wants the answer before it goes on (a download's length and its
// body). They block the calling thread for up to their limits.

// HEAD: the status and headers of `url`; no body.
Reply Head(const std::string& url, const Headers& headers = {}, const Limits& limits = {});

// GET of the bytes from `offset` to the end (a Range request when `offset` > 0). Each piece of the
// body goes to `sink` as it arrives instead of into the reply; `sink` returns false to stop the
// transfer (which then fails with an error). A server that ignores the range answers 200 with
// the whole body; a 206 says the range was honoured.
Reply GetRange(const std::string& url, std::uint64_t offset,
               const std::function<bool(std::string_view piece)>& sink, const Headers& headers = {},
               const Limits& limits = {});

}  // namespace marivex::http
