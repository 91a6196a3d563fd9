#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client_fixture.h"
#include "net/service_client.h"
#include "support/temp_folder.h"

namespace marivex::net {
namespace {

// Frames of the loop alone: the service client polls its own transport on them.
bool RunFrames(FrameLoop& loop, const std::function<bool()>& done, double wallSeconds = 10) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    loop.Frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

struct Session {
  explicit Session(std::string url)
      : store(MakeMemoryStore()),
        client({loop, *store, std::move(url), "device-1", folder.path(), [] { return false; }}) {}
  test::TempFolder folder;
  FrameLoop loop;
  std::unique_ptr<KeyValueStore> store;
  ServiceClient client;
};

TEST(ServiceClient, ABaseUrlWithoutItsClosingSlashReachesTheEndpoints) {
  CaptureServer server;
  std::string url = server.BaseUrl();
  ASSERT_EQ(url.back(), '/');
  url.pop_back();
  Session session(url);
  EXPECT_EQ(session.client.messager().loginURL(), server.BaseUrl());
  bool answered = false;
  session.client.messager().FindByUserId(
      session.client.engine().LookupKey(), [&](const std::string&) { answered = true; },
      [&](const std::string&) { answered = true; });
  ASSERT_TRUE(RunFrames(session.loop, [&] { return answered; }));
  ASSERT_EQ(server.paths.size(), 1u);
  EXPECT_EQ(server.paths[0], "/role/findByUserId");
  EXPECT_NE(server.bodies[0].find(R"("userId":"device-1")"), std::string::npos) << server.bodies[0];
}

TEST(ServiceClient, WithNoServiceNothingIsSentAndEveryCallEndsUnreachable) {
  test::LogCapture log;
  Session session("");
  EXPECT_FALSE(session.client.HasService());
  std::vector<std::string> unreachable;
  session.client.messager().onUnreachable.Add(
      [&](const std::string& url) { unreachable.push_back(url); });
  bool answered = false;
  const auto answer = [&](const std::string&) { answered = true; };
  session.client.messager().RankList(1, true, answer, answer);
  session.client.messager().FindByUserId("d", answer, answer);
  EXPECT_TRUE(session.client.loading().NoHide());
  session.loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(unreachable, (std::vector<std::string>{"rank/rankList", "role/findByUserId"}));
  // No retry comes later either.
  for (int i = 0; i < 300; ++i) session.loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(unreachable.size(), 2u);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(session.client.loading().NoHide());
  EXPECT_EQ(session.client.messager().InFlight(), 0u);
  EXPECT_EQ(CountLines(log, "GetNetGameMsg url : "), 0);
  EXPECT_EQ(CountLines(log, "retry "), 0);
}

}  // namespace
}  // namespace marivex::net
