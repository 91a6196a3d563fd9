#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "ui/scene_loader.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class UiSystem;
}  // namespace ui
namespace net {
class ServiceClient;
}  // namespace net

class AdCardView;
class AdNetwork;
class AdPlayback;
class AdsManager;
class AdsManagerPlayback;
class EconomyScreens;
class RankScreens;
class GameAdsConfig;
class LoadingIndicatorView;
class WarningToastsView;
struct GameDB;
class RunHost;
class StatisticsManager;
class UIManager;

// Loads "Main" again through the run host, which rebuilds the world between frames.
class RunHostSceneLoader : public SceneLoader {
 public:
  explicit RunHostSceneLoader(RunHost& host) : host_(host) {}
  void LoadSceneAsync(std::string_view sceneName) override;
  bool LoadDone() const override;
  float LoadProgress() const override { return LoadDone() ? 1.0f : 0.0f; }

 private:
  RunHost& host_;
  int targetLoads_ = 0;
};

// The game's screens over a run host: the authored trees of content/ui under the canvas, the
// screen manager with the loading, home-and-run and game-over screens, and their per-frame work
// hooked into the host's frame loop. What a program makes once and keeps for the process.
class GameScreens {
 public:
  struct Setup {
    RunHost* host = nullptr;
    const GameDB* db = nullptr;  // its string tables become the texts' (once per process)
    ui::UiSystem* ui = nullptr;  // content/ui with the atlas, the canvas, fonts and tweens
    // The game's ad layer, its network (whose card the screens draw) and its parameters; any
    // may be null (no advertisements, no card, built-in parameters). `ads` stands in for the ad
    // layer where a test scripts the outcomes.
    AdsManager* adsManager = nullptr;
    AdNetwork* adNetwork = nullptr;
    GameAdsConfig* config = nullptr;
    AdPlayback* ads = nullptr;
    StatisticsManager* statistics = nullptr;           // null: no analytics
    std::function<int(std::string_view)> remoteParam;  // empty: the config's values
    std::function<void(const std::string&)> openUrl;
    std::string privacyPolicyUrl;
    std::uint64_t seed = 1;  // the screens' own draws (the prize wheel's spins)
    // The service client; null: one of the screens' own with no service, which sends nothing.
    net::ServiceClient* online = nullptr;
  };

  explicit GameScreens(const Setup& setup);
  ~GameScreens();
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;

  // Reads the trees, binds every screen and shows the loading screen. False with `error`
  // naming the file and the object path of the first fault; nothing is shown then.
  bool Start(std::string& error);

  UIManager& manager() const { return *manager_; }
  // The advertisement card over the screens; null without an ad network.
  AdCardView* adCard() const { return adCard_; }
  const ScreenServices& services() const { return services_; }
  // The service's loading indicator and warning toasts over everything; null before Start.
  LoadingIndicatorView* loadingView() const { return loadingView_.get(); }
  WarningToastsView* warningView() const { return warningView_.get(); }

 private:
  Setup setup_;
  ScreenServices services_;
  RunHostSceneLoader sceneLoader_;
  std::unique_ptr<net::ServiceClient> offline_;  // when the program gave no client
  std::unique_ptr<SpriteManager> sprites_;
  std::unique_ptr<UIManager> manager_;
  std::unique_ptr<EconomyScreens> economy_;
  std::unique_ptr<RankScreens> rank_;
  std::unique_ptr<AdsManagerPlayback> adsPlayback_;
  AdCardView* adCard_ = nullptr;
  std::unique_ptr<LoadingIndicatorView> loadingView_;
  std::unique_ptr<WarningToastsView> warningView_;
  Event<>::Id inputId_ = 0;
  Event<>::Id updateId_ = 0;
};

}  // namespace marivex
