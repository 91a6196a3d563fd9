#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"
#include "platform/services/remote_config.h"
#include "support/frame_pump.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr float kFrame = 1.0f / 60.0f;

// A server that serves documents by path, a temp folder for files, and the error lines logged.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server.Get(
        R"(/doc/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
          ++served_;
          const std::string name = req.matches[1];
          if (name == "good")
            res.set_content(R"({"ChestCount": 3.7, "Rate": -0.25})", "application/json");
          if (name == "garbage") res.set_content("<html>oops</html>", "text/html");
          if (name == "array") res.set_content("[1, 2]", "application/json");
          if (name == "text") res.set_content(R"({"ChestCount": "3"})", "application/json");
          if (name == "flag") res.set_content(R"({"ChestCount": true})", "application/json");
          if (name == "empty") res.set_content("", "application/json");
          if (name == "missing") res.status = 404;
          if (name == "slow") {
            std::this_thread::sleep_for(1200ms);
            res.set_content(R"({"ChestCount": 9})", "application/json");
          }
        });
    ASSERT_TRUE(server_.Start());
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
    return "file://" + (folder_ / name).string();
  }

  void Pump(const std::function<bool()>& done) { test::PumpFrames(loop_, http_, done); }

  // One fetch from `url` with the defaults registered; the fetch's outcome.
  std::optional<bool> FetchOnce(RemoteConfig& config) {
    config.SetDefaults({{"ChestCount", 5}, {"Evaluation", 10}});
    std::optional<bool> fetched;
    config.Fetch(0, [&](bool ok) { fetched = ok; });
    EXPECT_FALSE(fetched) << "the outcome never comes from inside Fetch";
    Pump([&] { return fetched.has_value(); });
    return fetched;
  }

  RemoteConfigSettings Settings(std::string url) {
    RemoteConfigSettings settings;
    settings.url = std::move(url);
    settings.timeoutSeconds = 0.4;
    return settings;
  }

  test::LocalHttpServer server_;
  std::atomic<int> served_{0};
  FrameLoop loop_;
  http::Client http_;
  test::TempFolder folder_{"marivex-remote"};
  test::LogCapture log_;
  std::vector<std::string>& errors_ = log_.errors;
};

TEST_F(RemoteConfigTest, FetchedValuesTakeEffectOnlyWhenActivated) {
  const std::string urls[] = {server_.Url("/doc/good"),
                              WriteFile("good.json", R"({"ChestCount": 3.7, "Rate": -0.25})")};
  for (const std::string& url : urls) {
    RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(url));
    EXPECT_EQ(FetchOnce(config), true) << url;
    EXPECT_EQ(config.GetDouble("ChestCount"), 5) << "defaults until activation: " << url;
    EXPECT_TRUE(config.Activate());
    EXPECT_FALSE(config.Activate()) << "nothing new the second time";
    EXPECT_DOUBLE_EQ(config.GetDouble("ChestCount"), 3.7) << url;
    EXPECT_DOUBLE_EQ(config.GetDouble("Rate"), -0.25) << url;
    EXPECT_EQ(config.GetDouble("Evaluation"), 10) << "a key the document lacks keeps its default";
    EXPECT_EQ(config.GetDouble("Unknown"), 0);
    EXPECT_TRUE(config.HasActiveValue("Rate"));
    EXPECT_FALSE(config.HasActiveValue("Evaluation"));
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RemoteConfigTest, AFailedFetchLogsOneErrorAndLeavesTheDefaults) {
  struct Case {
    std::string url;
    const char* reasonPart;
  };
  const Case cases[] = {
      {server_.Url("/doc/garbage"), "not JSON"},
      {server_.Url("/doc/empty"), "not JSON"},
      {server_.Url("/doc/array"), "not a JSON object"},
      {server_.Url("/doc/text"), "\"ChestCount\" is string"},
      {server_.Url("/doc/flag"), "\"ChestCount\" is boolean"},
      {server_.Url("/doc/missing"), "HTTP status 404"},
      {server_.Url("/doc/slow"), "imeout"},
      {"http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/doc/good", "onnect"},
      {WriteFile("bad.json", "{\"ChestCount\": 3,"), "not JSON"},
      {"file://" + (folder_ / "absent.json").string(), "cannot read"},
      {"ftp://127.0.0.1/doc", "unsupported source"},
      {"", "no source configured"},
  };
  for (const Case& c : cases) {
    errors_.clear();
    RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(c.url));
    EXPECT_EQ(FetchOnce(config), false) << c.url;
    EXPECT_FALSE(config.Activate()) << c.url;
    EXPECT_EQ(config.GetDouble("ChestCount"), 5) << c.url;
    ASSERT_EQ(errors_.size(), 1u) << c.url;
    EXPECT_NE(errors_[0].find(c.reasonPart), std::string::npos) << errors_[0];
    EXPECT_NE(config.lastError().find(c.reasonPart), std::string::npos) << config.lastError();
  }
}

TEST_F(RemoteConfigTest, TheDependencyCheckNamesTheSourcesItCanUse) {
  struct Case {
    std::string url;
    int status;
  };
  const Case cases[] = {{server_.Url("/doc/good"), RemoteConfig::kAvailable},
                        {"https://example.invalid/x", RemoteConfig::kAvailable},
                        {"file:///etc/none", RemoteConfig::kAvailable},
                        {"", RemoteConfig::kNoSource},
                        {"ftp://host/x", RemoteConfig::kUnsupportedSource},
                        {"config.json", RemoteConfig::kUnsupportedSource}};
  for (const Case& c : cases) {
    RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(c.url));
    std::optional<int> status;
    config.CheckDependencies([&](int s) { status = s; });
    EXPECT_FALSE(status);
    Pump([&] { return status.has_value(); });
    EXPECT_EQ(status, c.status) << c.url;
  }
}

TEST_F(RemoteConfigTest, ACacheExpirationServesTheLastGoodFetchAndZeroAlwaysFetches) {
  RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(server_.Url("/doc/good")));
  ASSERT_EQ(FetchOnce(config), true);
  std::optional<bool> second;
  config.Fetch(3600, [&](bool ok) { second = ok; });
  Pump([&] { return second.has_value(); });
  EXPECT_EQ(second, true);
  EXPECT_EQ(served_.load(), 1);
  ASSERT_EQ(FetchOnce(config), true);
  EXPECT_EQ(served_.load(), 2);
}

TEST_F(RemoteConfigTest, FetchesAskedForWhileOneRunsShareItsOutcome) {
  RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(server_.Url("/doc/good")));
  int outcomes = 0;
  config.Fetch(0, [&](bool ok) { outcomes += ok ? 1 : 100; });
  config.Fetch(0, [&](bool ok) { outcomes += ok ? 1 : 100; });
  Pump([&] { return outcomes >= 2; });
  EXPECT_EQ(outcomes, 2);
  EXPECT_EQ(served_.load(), 1);
}

TEST_F(RemoteConfigTest, TheErrorLineShowsNoCredentialsOfTheUrl) {
  const std::string url =
      "http://operator:s3cret@127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) +
      "/doc?token=abc123";
  RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(url));
  EXPECT_EQ(FetchOnce(config), false);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].find("s3cret"), std::string::npos) << errors_[0];
  EXPECT_EQ(errors_[0].find("abc123"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("127.0.0.1"), std::string::npos) << errors_[0];
}

TEST_F(RemoteConfigTest, AServiceDestroyedMidFetchCallsNothing) {
  bool called = false;
  {
    RemoteConfig config(http_, loop_.timers(), loop_.clock(), Settings(server_.Url("/doc/slow")));
    config.Fetch(0, [&](bool) { called = true; });
    loop_.Frame(kFrame);
    http_.Poll();
  }
  EXPECT_TRUE(http_.WaitAll(5));
  for (int i = 0; i < 10; ++i) loop_.Frame(kFrame);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace marivex
