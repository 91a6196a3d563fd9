#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ads/game_ads_config.h"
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
using Param = GameAdsConfig::Param;

constexpr float kFrame = 1.0f / 60.0f;
// The fractions tell truncation from other conversions: 3.7 would round to 4, and -2.9 would give
// -3 when rounded or floored, whereas truncation gives 3 and -2. ChestRewardNumber is left out so
// that its built-in value can be seen beside remote ones.
constexpr const char* kOperatorDocument =
    R"({"TurntableCount": 3.7, "ChestCount": -2.9, "Resurrection": 3, "Unrelated": 1})";

// The configuration over a real remote service: documents from a local server or a file, the
// frame loop and HTTP client the game polls, and the lines logged.
class GameAdsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kOperatorDocument, "application/json");
    });
    // The document breaks off after a key, so the request succeeds and the failure comes from
    // parsing.
    server_.server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ChestCount\": ", "application/json");
    });
    server_.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Three times the 0.4 s timeout that Service sets, so the client gives up well before the
      // answer is sent.
      std::this_thread::sleep_for(1200ms);
      res.set_content(kOperatorDocument, "application/json");
    });
    ASSERT_TRUE(server_.Start());
  }

  // Each call makes a separate service, so no document fetched in one round of a loop can serve
  // the next.
  std::unique_ptr<RemoteConfig> Service(std::string url) {
    RemoteConfigSettings settings;
    settings.url = std::move(url);
    settings.timeoutSeconds = 0.4;
    return std::make_unique<RemoteConfig>(http_, loop_.timers(), loop_.clock(), settings);
  }
  void Pump(const std::function<bool()>& done) { test::PumpFrames(loop_, http_, done); }

  test::LocalHttpServer server_;
  FrameLoop loop_;
  http::Client http_;
  test::TempFolder folder_{"marivex-config"};
  test::LogCapture log_;
  // References into log_, so clearing one clears the captured lines themselves. log_ has to be
  // declared before them.
  std::vector<std::string>& errors_ = log_.errors;
  std::vector<std::string>& infos_ = log_.infos;
};

TEST_F(GameAdsConfigTest, OperatorValuesServeOnceActivatedTruncatedTowardZero) {
  const fs::path file = folder_ / "config.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the service reads it.
  std::ofstream(file) << kOperatorDocument;
  for (const std::string& url : {server_.Url("/config.json"), "file://" + file.string()}) {
    auto service = Service(url);
    GameAdsConfig config(service.get());
    // No frame has run for this service yet, so the built-in 5 is served although the document
    // holds -2.9.
    EXPECT_EQ(config.GetInt(Param::ChestCount), 5) << "built-in before activation: " << url;
    EXPECT_EQ(config.GetInt(Param::Evaluation), 10) << url;
    Pump([&] { return config.activated(); });
    ASSERT_TRUE(config.activated()) << url;
    EXPECT_EQ(config.GetInt(Param::TurntableCount), 3) << url;
    EXPECT_EQ(config.GetInt(Param::ChestCount), -2) << url;
    EXPECT_EQ(config.GetInt(Param::Resurrection), 3) << url;
    EXPECT_EQ(config.GetInt(Param::ChestRewardNumber), 50) << "not in the document: " << url;
    EXPECT_EQ(config.GetInt("TurntableCount"), 3) << url;
  }
  EXPECT_TRUE(errors_.empty());
}

// Covers four ways to fail: a truncated document, a timeout, a refused connection, and valid JSON
// that is an array where an object is needed. Each must log exactly one error and still end in
// activation, so a caller waiting for activated() isn't left waiting.
TEST_F(GameAdsConfigTest, ABadDocumentATimeoutOrARefusedConnectionLeaveTheDefaults) {
  const fs::path file = folder_ / "broken.json";
  std::ofstream(file) << "[\"ChestCount\", 3]";
  const std::string urls[] = {
      server_.Url("/garbage"), server_.Url("/slow"),
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/config.json",
      "file://" + file.string()};
  for (const std::string& url : urls) {
    errors_.clear();
    auto service = Service(url);
    GameAdsConfig config(service.get());
    Pump([&] { return config.activated(); });
    EXPECT_TRUE(config.activated()) << "activation follows whatever the fetch did: " << url;
    EXPECT_EQ(config.GetInt(Param::ChestCount), 5) << url;
    EXPECT_EQ(config.GetInt(Param::Resurrection), 1) << url;
    EXPECT_EQ(errors_.size(), 1u) << url;
  }
}

TEST_F(GameAdsConfigTest, AnUnavailableServiceNamesItsStatusAndBuiltInValuesServe) {
  struct Case {
    std::string url;
    const char* status;
  };
  const Case cases[] = {{"", "status 1"}, {"gopher://127.0.0.1/", "status 2"}};
  for (const Case& c : cases) {
    errors_.clear();
    auto service = Service(c.url);
    GameAdsConfig config(service.get());
    // Waits for the error line, because activation does not come in these cases. The ten frames
    // after it give a second error or a late activation time to appear before the checks.
    Pump([&] { return !errors_.empty(); });
    for (int i = 0; i < 10; ++i) loop_.Frame(kFrame);
    EXPECT_FALSE(config.defaultsRegistered());
    EXPECT_FALSE(config.activated()) << "nothing is fetched";
    ASSERT_EQ(errors_.size(), 1u) << c.url;
    EXPECT_NE(errors_[0].find(c.status), std::string::npos) << errors_[0];
    EXPECT_EQ(config.GetInt(Param::ChestCount), 5);
    EXPECT_EQ(config.GetInt(Param::Evaluation), 10);
  }
  errors_.clear();
  // A null service is a supported argument: the built-in value is served, with one error line
  // logged over construction and lookup together.
  GameAdsConfig noService(nullptr);
  EXPECT_EQ(noService.GetInt(Param::TurntableCountdown), 24);
  EXPECT_EQ(errors_.size(), 1u);
}

// 1e12 lies far outside the range of int, and converting such a double directly is undefined
// behaviour in C++, so the value has to be limited first. The log line shows the limited value,
// not the one in the document.
TEST_F(GameAdsConfigTest, GetIntLogsItsLineAndHoldsHugeValuesWithinInt32) {
  const fs::path file = folder_ / "huge.json";
  std::ofstream(file) << R"({"ChestCount": 1e12, "ChestCountdown": -1e12})";
  auto service = Service("file://" + file.string());
  GameAdsConfig config(service.get());
  Pump([&] { return config.activated(); });
  // Drops the lines logged while fetching, so that the two left are those of the two lookups.
  infos_.clear();
  EXPECT_EQ(config.GetInt(Param::ChestCount), std::numeric_limits<int>::max());
  EXPECT_EQ(config.GetInt(Param::ChestCountdown), std::numeric_limits<int>::min());
  ASSERT_EQ(infos_.size(), 2u);
  EXPECT_EQ(infos_[0], "GetInt:    ChestCount:" + std::to_string(std::numeric_limits<int>::max()));
}

// Readers that ask every second log each value once, and see fetched values once in force.
TEST_F(GameAdsConfigTest, GetIntOnceReadsAgainOnlyAfterFetchedValuesAreInForce) {
  auto service = Service(server_.Url("/config.json"));
  GameAdsConfig config(service.get());
  infos_.clear();
  EXPECT_EQ(config.GetIntOnce("TurntableCount"), 5);
  EXPECT_EQ(config.GetIntOnce("TurntableCount"), 5);
  EXPECT_EQ(infos_.size(), 1u);
  Pump([&] { return config.activated(); });
  infos_.clear();
  EXPECT_EQ(config.GetIntOnce("TurntableCount"), 3);
  EXPECT_EQ(config.GetIntOnce("TurntableCount"), 3);
  EXPECT_EQ(config.GetIntOnce("ChestCount"), -2);
  EXPECT_EQ(infos_.size(), 2u);
}

// With a value of 3 the counts 3 and 6 are due, as multiples. Zero and below mean never, so
// CountIsDue must handle them before any remainder is taken, since a remainder by zero is
// undefined.
TEST_F(GameAdsConfigTest, EveryThisManyIsNeverForAValueOfZeroOrBelow) {
  struct Case {
    const char* value;
    std::vector<int> dueAmongOneToSix;
  };
  const Case cases[] = {{"1", {1, 2, 3, 4, 5, 6}}, {"3", {3, 6}}, {"0", {}}, {"-2", {}}};
  for (const Case& c : cases) {
    const fs::path file = folder_ / "every.json";
    // Opening the stream truncates the file, so each round replaces the previous document under
    // the same name.
    std::ofstream(file) << "{\"Resurrection\": " << c.value << ", \"Evaluation\": " << c.value
                        << "}";
    auto service = Service("file://" + file.string());
    GameAdsConfig config(service.get());
    Pump([&] { return config.activated(); });
    std::vector<int> due;
    for (int count = 1; count <= 6; ++count) {
      if (config.CountIsDue(Param::Resurrection, count)) due.push_back(count);
      EXPECT_EQ(config.CountIsDue(Param::Evaluation, count),
                config.CountIsDue(Param::Resurrection, count));
    }
    EXPECT_EQ(due, c.dueAmongOneToSix) << "Resurrection " << c.value;
  }
}

TEST_F(GameAdsConfigTest, IdentifiersAndTheInstance) {
  {
    // The inner scope ends the configuration's life before the last check, which expects
    // Instance() to be null again.
    GameAdsConfig config(nullptr, {"app-1", "rewarded-1", "interstitial-1"});
    EXPECT_EQ(GameAdsConfig::Instance(), &config);
    EXPECT_EQ(config.GetAppId(), "app-1");
    EXPECT_EQ(config.GetAdUnitId(GameAdsConfig::Type::RewardAd), "rewarded-1");
    EXPECT_EQ(config.GetAdUnitId(GameAdsConfig::Type::Interstitial), "interstitial-1");
    EXPECT_EQ(config.GetAdUnitId(GameAdsConfig::Type::MediationTest), "");
    EXPECT_EQ(config.GetInt("NoSuchParameter"), 0);
  }
  EXPECT_EQ(GameAdsConfig::Instance(), nullptr);
}

// The configuration is destroyed before the first frame while its service lives on. Nothing the
// service does in the next 30 frames may reach the dead object, and no request may be started on
// its behalf.
TEST_F(GameAdsConfigTest, AConfigGoneBeforeTheServiceAnswersIsLeftAlone) {
  auto service = Service(server_.Url("/config.json"));
  { GameAdsConfig config(service.get()); }
  infos_.clear();
  for (int i = 0; i < 30; ++i) {
    loop_.Frame(kFrame);
    http_.Poll();
  }
  // The streamed message is evaluated only when the expectation fails, and then infos_ has an
  // element, so front() is valid.
  EXPECT_TRUE(infos_.empty()) << infos_.front();
  EXPECT_EQ(http_.Running(), 0u) << "nothing was fetched for it";
}

}  // namespace
}  // namespace marivex
