/*
 * Runs the HTTP client against a real server on this machine. A request goes out through the
 * client, and its completion is called later, while the test is inside Poll or WaitAll, so the
 * lambdas can write to plain locals. Fetch wraps this into one blocking call for the cases that
 * need a single reply. Head and GetRange, tested last, block by themselves and do not go through
 * the fixture's client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_client.h"
#include "support/local_http_server.h"

namespace marivex::http {
namespace {

using namespace std::chrono_literals;

constexpr double kWaitSeconds = 10;

// A server with the routes the cases use, and a client to talk to it.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content("hello there", "text/plain");
    });
    server_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    // Sends the received type and cookie back under other names, so a case can check from the
    // reply what reached the server.
    server_.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Seen-Cookie", req.get_header_value("Cookie"));
      res.set_content(req.body, "application/octet-stream");
    });
    // The 3 s delay has to stay above the 2500 ms bound in the failure case, or a client that
    // merely waited for the reply would pass.
    server_.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(3000ms);
      res.set_content("late", "text/plain");
    });
    server_.server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(BigBody(), "application/octet-stream");
    });
    server_.server.Get("/count", [this](const httplib::Request& req, httplib::Response& res) {
      ++served_;
      res.set_content(req.get_param_value("n"), "text/plain");
    });
    // Started after the routes are registered, so no request can arrive before its handler exists.
    ASSERT_TRUE(server_.Start());
  }

  static const std::string& BigBody() {
    // Built once, on first use; initialization of a local static is thread-safe, which matters
    // because both a server handler and the test call this.
    static const std::string body = [] {
      std::string bytes(6 << 20, '\0');
      // The pattern repeats every 251 bytes, which does not line up with power-of-two buffers, so
      // a lost or swapped block changes the content. Byte 2, for example, is 262 % 251 = 11.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
      return bytes;
    }();
    return body;
  }

  // Sends one request and waits for its reply.
  Reply Fetch(Request request) {
    std::optional<Reply> reply;
    // The lambda refers to a local, so the wait below must come before the return.
    client_.Send(std::move(request), [&](Reply r) { reply = std::move(r); });
    EXPECT_TRUE(client_.WaitAll(kWaitSeconds));
    // Without a completion the caller gets status 0 and an error text, so its checks fail with a
    // message instead of reading an empty optional.
    return reply.value_or(Reply{0, {}, {}, "no completion"});
  }

  // Declared before the client and so destroyed after it, as members go in reverse order.
  test::LocalHttpServer server_;
  Client client_;
  // Atomic because the server's handlers raise it on their own threads while the test reads it.
  std::atomic<int> served_{0};
};

TEST_F(HttpClientTest, AGetDeliversStatusBodyAndHeadersFromPollOnly) {
  std::optional<Reply> reply;
  client_.Get(server_.Url("/hello"), {}, [&](Reply r) { reply = std::move(r); });
  EXPECT_FALSE(reply) << "a completion never runs inside the call that started it";
  EXPECT_EQ(client_.Running(), 1u);
  ASSERT_TRUE(client_.WaitAll(kWaitSeconds));
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->succeeded()) << reply->error;
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "hello there");
  // The server set X-Answer; finding it in lower case shows that the lookup ignores case.
  EXPECT_EQ(FindHeader(reply->headers, "x-answer"), "42");
  EXPECT_EQ(client_.Running(), 0u);
}

TEST_F(HttpClientTest, APostSendsItsBytesAndHeaders) {
  // The length is given because the text holds a null byte: 6 + 1 + 4 + 1 = 12. Built from the
  // pointer alone, it would end after 6 bytes.
  const std::string body = std::string("binary\0body\xff", 12);
  const Reply reply =
      Fetch(Request{"POST",
                    server_.Url("/echo"),
                    {{"Content-Type", "application/octet-stream"}, {"Cookie", "k=v"}},
                    body,
                    {}});
  EXPECT_TRUE(reply.succeeded()) << reply.error;
  EXPECT_EQ(reply.body, body);
  EXPECT_EQ(FindHeader(reply.headers, "X-Seen-Type"), "application/octet-stream");
  EXPECT_EQ(FindHeader(reply.headers, "X-Seen-Cookie"), "k=v");
}

TEST_F(HttpClientTest, AnHttpErrorStatusIsACompletedTransferWithItsBody) {
  const Reply reply = Fetch(Request{"GET", server_.Url("/missing"), {}, {}, {}});
  // completed() says that an answer arrived, succeeded() that its status was good as well; a 404
  // separates the two.
  EXPECT_TRUE(reply.completed());
  EXPECT_FALSE(reply.succeeded());
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body, "no such page");
}

TEST_F(HttpClientTest, TransportFailuresCarryAnErrorText) {
  struct Case {
    const char* what;
    Request request;
    const char* errorPart;
  };
  Limits shortWait;
  shortWait.totalTimeoutSeconds = 0.3;
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/hello";
  // Some fragments leave out their first letter so that they match with either case, as in Timeout
  // and timeout.
  const Case cases[] = {
      {"refused connection", Request{"GET", refused, {}, {}, {}}, "connect"},
      {"timeout", Request{"GET", server_.Url("/slow"), {}, {}, shortWait}, "imeout"},
      {"scheme that is not http", Request{"GET", "file:///etc/hostname", {}, {}, {}}, "rotocol"},
      {"malformed url", Request{"GET", "http://[::1", {}, {}, {}}, "URL"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = Fetch(c.request);
    EXPECT_FALSE(reply.completed()) << c.what;
    EXPECT_NE(reply.error.find(c.errorPart), std::string::npos) << c.what << ": " << reply.error;
    // Well before the slow route's 3 s: the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << c.what;
  }
}

TEST_F(HttpClientTest, ALargeBodyArrivesWholeAndOneOverTheLimitFails) {
  Reply reply = Fetch(Request{"GET", server_.Url("/big"), {}, {}, {}});
  ASSERT_TRUE(reply.succeeded()) << reply.error;
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 6 MiB bodies on a mismatch.
  EXPECT_TRUE(reply.body == BigBody());

  Limits small;
  // 1 << 20 is the 1048576 named in the error text, and the body has 6291456 bytes. Passing the
  // limit fails the transfer instead of delivering a shortened body.
  small.maxReplyBytes = 1 << 20;
  reply = Fetch(Request{"GET", server_.Url("/big"), {}, {}, small});
  EXPECT_FALSE(reply.completed());
  EXPECT_NE(reply.error.find("longer than 1048576 bytes"), std::string::npos) << reply.error;

  reply = Fetch(Request{"POST", server_.Url("/echo"), {}, BigBody(), {}});
  ASSERT_TRUE(reply.succeeded()) << reply.status << " " << reply.error << " " << reply.body;
  EXPECT_TRUE(reply.body == BigBody()) << "a large upload comes back whole";
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachGetTheirOwnReply) {
  constexpr int kRequests = 64;
  std::vector<std::string> bodies(kRequests);
  int completions = 0;
  for (int i = 0; i < kRequests; ++i) {
    // The index is captured by value because the loop variable changes before the completion runs.
    // Each reply goes to its own slot, so the order of arrival does not matter.
    client_.Get(server_.Url("/count?n=" + std::to_string(i)), {}, [&, i](Reply reply) {
      ++completions;
      bodies[i] = reply.succeeded() ? reply.body : reply.error;
    });
  }
  // Holds because starting a transfer neither waits for it nor delivers it, so all 64 are still
  // counted here.
  EXPECT_EQ(client_.Running(), static_cast<std::size_t>(kRequests));
  EXPECT_TRUE(client_.WaitAll(kWaitSeconds));
  EXPECT_EQ(completions, kRequests);
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(bodies[i], std::to_string(i)) << i;
  EXPECT_EQ(served_.load(), kRequests);
}

TEST_F(HttpClientTest, ACancelledTransferAndOneLeftAtDestructionCallNothing) {
  int calls = 0;
  const Client::Id id = client_.Get(server_.Url("/slow"), {}, [&](Reply) { ++calls; });
  // Adds 10 where the slow requests add 1, so a total of 10 shows that this completion ran once
  // and the cancelled one did not; 11 would mean that both ran.
  client_.Get(server_.Url("/hello"), {}, [&](Reply) { calls += 10; });
  client_.Cancel(id);
  client_.Cancel(id + 100);  // unknown ids are ignored
  ASSERT_TRUE(client_.WaitAll(kWaitSeconds));
  EXPECT_EQ(calls, 10);
  {
    Client shortLived;
    shortLived.Get(server_.Url("/slow"), {}, [&](Reply) { ++calls; });
    // Polled once, then destroyed at the closing brace with its reply still pending.
    shortLived.Poll();
  }
  EXPECT_EQ(calls, 10);
}

TEST_F(HttpClientTest, ACompletionMayStartTheNextTransfer) {
  std::vector<std::string> bodies;
  client_.Get(server_.Url("/count?n=1"), {}, [&](Reply first) {
    bodies.push_back(first.body);
    // Started from inside a completion, so the client must accept new transfers while it delivers,
    // and WaitAll must go on until this one is done too.
    client_.Get(server_.Url("/count?n=2"), {},
                [&](Reply second) { bodies.push_back(second.body); });
  });
  ASSERT_TRUE(client_.WaitAll(kWaitSeconds));
  EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

TEST_F(HttpClientTest, BlockingHeadAndRangedGetServeAResumedDownload) {
  const Reply head = Head(server_.Url("/big"));
  ASSERT_TRUE(head.succeeded()) << head.error;
  EXPECT_EQ(FindHeader(head.headers, "Content-Length"), std::to_string(BigBody().size()));
  EXPECT_TRUE(head.body.empty());

  // 1,000,003 is 19 past a multiple of 251, so a body sent from the start instead of the offset
  // would not match. A status of 206 confirms that the server honoured the range.
  const std::uint64_t offset = 1'000'003;
  std::string rest;
  const Reply ranged = GetRange(server_.Url("/big"), offset, [&](std::string_view piece) {
    rest.append(piece);
    return true;
  });
  ASSERT_TRUE(ranged.completed()) << ranged.error;
  EXPECT_EQ(ranged.status, 206);
  EXPECT_TRUE(rest == BigBody().substr(offset));

  std::size_t received = 0;
  const Reply stopped = GetRange(server_.Url("/big"), 0, [&](std::string_view piece) {
    received += piece.size();
    // Returning false ends the transfer once 100,000 bytes are in, and the reply then counts as
    // not completed.
    return received < 100'000;
  });
  EXPECT_FALSE(stopped.completed());
  EXPECT_NE(stopped.error.find("stopped"), std::string::npos) << stopped.error;
}

}  // namespace
}  // namespace marivex::http
