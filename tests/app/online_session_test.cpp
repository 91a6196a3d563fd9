// The game's own session with the game service: the quick login at start-up, and a game with a
// service it cannot reach that plays exactly as one with none set.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/my_game.h"
#include "app/screens_session.h"
#include "platform/device/device.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "run/player_controller.h"
#include "run/world.h"
#include "support/service_calls.h"
#include "support/service_process.h"
#include "support/temp_folder.h"
#include "ui/online_rig.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One launch of the game on its own data folder, with the service at `serviceUrl`.
class Launch {
 public:
  // `tutorialDone`: the player has been through the first run's guide before.
  Launch(const std::filesystem::path& dataFolder, const std::string& serviceUrl,
         bool tutorialDone = false) {
    device::Configure(device::DeviceSettings{"en", dataFolder});
    std::optional<GameContent> content = LoadAuthoredContent("online_session_test");
    EXPECT_TRUE(content.has_value());
    content->store = MakeMemoryStore();
    if (tutorialDone) content->store->SetString("IsGuide", "False");
    content->settings.serviceUrl = serviceUrl;
    content->settings.analytics = false;
    game_ = std::make_unique<MyGame>(std::move(*content),
                                     std::make_unique<HeadlessResourceLoader>(), 5);
    screens_ = std::make_unique<ScreensGame>(*game_, audio_, 5, ScreensSession::Options{}, false);
    std::string error;
    EXPECT_TRUE(screens_->Start(error)) << error;
  }
  ~Launch() {
    screens_.reset();
    game_.reset();
    device::Configure({});
  }

  ScreensGame& screens() { return *screens_; }
  net::ServiceClient& online() { return screens_->session().online(); }
  UIManager& manager() { return screens_->session().screens().manager(); }
  MyGame& game() { return *game_; }

  // Frames, with a little wall time between them for the service's replies, until `done`; the
  // number of frames it took, or -1 when 10 s of wall time went by.
  int FramesUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int frames = 0;; ++frames) {
      if (done()) return frames;
      if (std::chrono::steady_clock::now() > end) return -1;
      screens_->Frame(kFrame, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  HeadlessAudioSystem audio_;
  std::unique_ptr<MyGame> game_;
  std::unique_ptr<ScreensGame> screens_;
};

TEST(OnlineSession, AKnownDeviceIsSignedInAFewFramesAfterLaunch) {
  test::TempFolder service("online-session-service");
  test::ServiceProcess process({"--data", service.path().string(), "--quiet"});
  ASSERT_GT(process.Port(), 0);
  test::TempFolder data("online-session-data");
  device::Configure(device::DeviceSettings{"en", data.path()});
  const net::PlayerInfo known = test::Register(process, device::UniqueIdentifier(), "Known");
  ASSERT_NE(known.uid, 0);

  Launch launch(data.path(), process.BaseUrl());
  const int frames = launch.FramesUntil([&] { return launch.online().players().SelfInfo().uid; });
  ASSERT_GE(frames, 0) << "no quick login";
  EXPECT_LE(frames, 60);
  const net::PlayerInfo& self = launch.online().players().SelfInfo();
  EXPECT_EQ(self.uid, known.uid);
  EXPECT_EQ(self.nickname.value_or(""), "Known");
  // Its secret came along, so its requests are signed and the service takes them.
  EXPECT_EQ(launch.online().players().Secret(), known.secret.value_or("-"));
  bool ranked = false;
  launch.online().messager().RankList(
      1, false, [&](const std::string&) { ranked = true; }, nullptr);
  EXPECT_GE(launch.FramesUntil([&] { return ranked; }), 0);
}

// A device the service does not know stays anonymous; the answer closes the popup that is open
// when it comes.
TEST(OnlineSession, AnUnknownDeviceStaysAnonymous) {
  test::TempFolder service("online-session-service");
  test::ServiceProcess process({"--data", service.path().string(), "--quiet"});
  ASSERT_GT(process.Port(), 0);
  for (const bool popupOpen : {false, true}) {
    SCOPED_TRACE(popupOpen);
    test::TempFolder data("online-session-data");
    Launch launch(data.path(), process.BaseUrl());
    if (popupOpen) launch.manager().ShowPopup("Popup_Support");
    IScreen* popup = launch.manager().lastPopup();
    ASSERT_GE(launch.FramesUntil([&] { return launch.online().messager().InFlight() == 0; }), 0);
    EXPECT_EQ(launch.online().players().SelfInfo().uid, 0);
    EXPECT_FALSE(launch.manager().PopupOpen());
    EXPECT_EQ(launch.manager().lastPopup(), popup);
  }
}

struct Played {
  std::int32_t score = 0;
  int worlds = 0;
  std::int32_t coins = 0;
  bool operator==(const Played&) const = default;
};

void PrintTo(const Played& played, std::ostream* out) {
  *out << "score " << played.score << ", worlds " << played.worlds << ", coins " << played.coins;
}

// Four minutes of the game's own pilot playing through the screens: a run with its revives,
// its game over with the coins, the restart and the next run.
Played PlayFourMinutes(const std::string& serviceUrl) {
  test::TempFolder data("online-session-data");
  Launch launch(data.path(), serviceUrl, true);
  std::vector<std::string> unanswered;
  launch.online().messager().onUnreachable.Add(
      [&](const std::string& path) { unanswered.push_back(path); });
  for (int frame = 0; frame < 4 * 3600; ++frame) launch.screens().Frame(kFrame, true);
  // The start-up lookup went unanswered within the first seconds (after its retry, with a service
  // set).
  EXPECT_EQ(unanswered, std::vector<std::string>{"role/findByUserId"});
  RunHost& host = launch.screens().host();
  return {host.world().player().score, host.worldLoads(), launch.game().store().GetInt("Money", 0)};
}

TEST(OnlineSession, WithTheServiceUnreachableTheGamePlaysAsWithNone) {
  const Played offline = PlayFourMinutes("");
  const testing_screens::UnreachableAddress nobody;
  const Played unreachable = PlayFourMinutes(nobody.BaseUrl());
  EXPECT_EQ(unreachable, offline);
  EXPECT_GT(offline.worlds, 1);  // a game over and a restart
  EXPECT_GT(offline.coins, 0);
}

}  // namespace
}  // namespace marivex
