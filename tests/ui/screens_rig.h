#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/game_ads_config.h"
#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "net/service_client.h"
#include "platform/services/ad_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "progress/str_data.h"
#include "run/content_paths.h"
#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/run_host_fixture.h"
#include "ui/ad_playback.h"
#include "ui/game_screens.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex::testing_screens {

inline std::filesystem::path ContentUiFolder() {
  return ContentRoot() / "ui";
}

inline std::filesystem::path AtlasFolder() {
  return std::filesystem::path(MARIVEX_GENERATED_DIR) / "ui";
}

// Advertisements the test decides: ready or not, and what a showing ends with.
class ScriptedAds : public AdPlayback {
 public:
  enum class Outcome { Finished, Skipped, Failed, Never };
  struct Shown {
    Kind kind;
    Callback onFinished, onSkipped, onFailed;
  };

  // The flags are read at each call, so a test can change readiness midway. A kind other than
  // RewardAd goes by the interstitial flag.
  bool CanShow(Kind kind) override {
    return kind == Kind::RewardAd ? rewardReady : interstitialReady;
  }
  // Calls nothing back: the callbacks wait in shows until the test calls End, so a showing can
  // last for as many frames as the test likes.
  void Show(Callback onFinished, Callback onSkipped, Callback onFailed, Kind kind) override {
    shows.push_back(Shown{kind, std::move(onFinished), std::move(onSkipped), std::move(onFailed)});
    showing = true;
  }
  bool IsShowing() const override { return showing; }
  // The last showing ends.
  void End(Outcome outcome) {
    // Dropped before the callback runs, so code called back already sees IsShowing() as false. A
    // Show must have come first, because back() needs an element.
    showing = false;
    Shown& last = shows.back();
    // The Callback{} arm turns the whole conditional into a temporary copy that the reference
    // keeps alive, so a callback that shows another ad may grow shows while it runs. Never gives
    // an empty callback, which is not called.
    const Callback& call = outcome == Outcome::Finished  ? last.onFinished
                           : outcome == Outcome::Skipped ? last.onSkipped
                           : outcome == Outcome::Failed  ? last.onFailed
                                                         : Callback{};
    if (call) call();
  }
  int Count(Kind kind) const {
    int count = 0;
    for (const Shown& shown : shows) count += shown.kind == kind ? 1 : 0;
    return count;
  }

  bool rewardReady = true;
  bool interstitialReady = true;
  bool showing = false;
  std::vector<Shown> shows;
};

// The headless game with its screens, as marivex-sim builds it, on a memory store.
class ScreensRig {
 public:
  static constexpr float kFrame = testing_support::kFrame;
  static constexpr const char* kDeviceId = "rig-device";  // the device the service is asked about

  // Members are built in declaration order, and the manager is constructed from the network and
  // the config, so it has to stay last.
  struct RealAds {
    explicit RealAds(RunHost& host, AdNetworkSettings settings)
        : network(host.loop().clock(), host.loop().timers(), settings),
          config(nullptr),
          manager(host.loop().timers(), network, config) {
      manager.Init();
    }
    AdNetwork network;
    GameAdsConfig config;
    AdsManager manager;
  };

  explicit ScreensRig(bool tutorialDone = true, std::filesystem::path uiFolder = ContentUiFolder(),
                      glm::vec2 screen = {540.0f, 960.0f},
                      std::optional<AdNetworkSettings> network = std::nullopt,
                      std::optional<std::string> serviceUrl = std::nullopt,
                      std::uint64_t screensSeed = 1)
      : rig_(7, tutorialDone), statistics_("", "test-device") {
    std::string error;
    // The screen's size picks the atlas, as a program's does.
    ui::UiSystemOptions options{std::move(uiFolder), AtlasFolder(), false};
    options.screenSize = screen;
    EXPECT_TRUE(ui_->Init(options, error)) << error;
    rig_.StartHost();
    canvas().SetScreenSize(screen);
    host().input().screenWidth = screen.x;
    host().input().screenHeight = screen.y;
    GameScreens::Setup setup;
    setup.host = &rig_.host();
    setup.db = &rig_.db();
    setup.ui = ui_.get();
    if (network) {
      realAds_ = std::make_unique<RealAds>(rig_.host(), *network);
      setup.adsManager = &realAds_->manager;
      setup.adNetwork = &realAds_->network;
      setup.config = &realAds_->config;
    } else {
      setup.ads = &ads;
    }
    setup.statistics = &statistics_;
    setup.seed = screensSeed;
    setup.remoteParam = [this](std::string_view name) {
      if (name == "Resurrection") return resurrection;
      const auto param = params.find(name);
      return param != params.end() ? param->second : BuiltInRemoteParam(name);
    };
    if (serviceUrl) {
      online_ = std::make_unique<net::ServiceClient>(net::ServiceClient::Setup{
          rig_.host().loop(), rig_.store(), *serviceUrl, kDeviceId, {}, [] {
            return StrData::IsChinese();
          }});
      setup.online = online_.get();
    }
    screens_ = std::make_unique<GameScreens>(setup);
  }
  ~ScreensRig() {
    screens_.reset();
    online_.reset();
    realAds_.reset();
    ui_.reset();
    rig_.StopHost();
  }

  bool Start(std::string& error) { return screens_->Start(error); }
  // A failed assertion returns only from this function; the test body still goes on, with the
  // failure recorded.
  void Start() {
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
  }

  RunHost& host() { return rig_.host(); }
  World& world() { return rig_.world(); }
  const RunTuning& tuning() const { return rig_.tuning(); }
  KeyValueStore& store() { return rig_.store(); }
  UIManager& manager() { return screens_->manager(); }
  GameScreens* screens() { return screens_.get(); }
  ui::UiCanvas& canvas() { return ui_->canvas(); }
  ui::UiSystem& ui() { return *ui_; }
  StatisticsManager& statistics() { return statistics_; }
  template <class T>
  T& Screen(const char* id) {
    return *dynamic_cast<T*>(manager().ScreenOf(id));
  }
  bool Current(const char* id) { return manager().currentScreen() == manager().ScreenOf(id); }
  float now() { return host().loop().clock().time; }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) host().Frame(kFrame);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  // Frames until `done`, at most `seconds`; false when it never came.
  bool Until(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      host().Frame(kFrame);
    }
    return done();
  }
  // A finger on the middle of `object`, pressed in one frame and lifted in the next.
  void Tap(const ui::UiObject& object) {
    canvas().Layout();
    const glm::vec2 point = object.TransformPoint(object.LocalRect().center());
    TapPixel(canvas().CanvasToScreen(point));
  }
  // A finger on `screen` (pixels, y down), pressed in one frame and lifted in the next.
  void TapPixel(glm::vec2 screen) {
    PointerInput& pointer = host().input();
    pointer.x = screen.x;
    pointer.y = screen.y;
    pointer.held = pointer.pressed = true;
    host().Frame(kFrame);
    pointer.held = false;
    pointer.released = true;
    host().Frame(kFrame);
  }
  bool Logged(std::string_view event, std::string_view param, std::string_view value) const {
    for (const AnalyticsReport& report : statistics_.reports()) {
      if (report.event == event && report.param == param && report.value == value) return true;
    }
    return false;
  }
  bool Logged(std::string_view event) const {
    for (const AnalyticsReport& report : statistics_.reports()) {
      if (report.event == event) return true;
    }
    return false;
  }

  ScriptedAds ads;
  int resurrection = 3;
  std::map<std::string, int, std::less<>> params;  // remote parameters set by the test
  RealAds* realAds() { return realAds_.get(); }
  // The service client the screens use: the rig's own when made with a service URL, else the
  // screens' one that sends nothing.
  net::ServiceClient& online() { return *screens_->services().online; }

 private:
  testing_support::RunHostRig rig_;
  // The screens' widgets listen to the progress store, which goes with the host: they go first.
  std::unique_ptr<ui::UiSystem> ui_ = std::make_unique<ui::UiSystem>();
  StatisticsManager statistics_;
  std::unique_ptr<RealAds> realAds_;
  std::unique_ptr<net::ServiceClient> online_;
  std::unique_ptr<GameScreens> screens_;
};

}  // namespace marivex::testing_screens
