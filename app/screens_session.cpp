#include "app/screens_session.h"

#include "app/my_game.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/open_url.h"
#include "platform/ui/widgets.h"
#include "progress/str_data.h"
#include "run/content_paths.h"
#include "run/game_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/ad_card_view.h"
#include "ui/screens/panel_game.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {

namespace {

AdNetworkSettings NetworkSettings(const AdsSettings& ads) {
  AdNetworkSettings settings;
  settings.mode = ads.mode == AdsMode::Off    ? AdNetworkMode::Off
                  : ads.mode == AdsMode::Fail ? AdNetworkMode::Fail
                                              : AdNetworkMode::On;
  settings.fillRate = ads.fillRate;
  settings.loadDelaySeconds = static_cast<float>(ads.loadDelaySeconds);
  settings.lengthSeconds = static_cast<float>(ads.lengthSeconds);
  return settings;
}

std::filesystem::path AtlasFolder() {
#ifdef MARIVEX_GENERATED_DIR
  return std::filesystem::path(MARIVEX_GENERATED_DIR) / "ui";
#else
  return ContentRoot() / "ui";
#endif
}

}  // namespace

ScreensSession::ScreensSession(MyGame& game, RunHost& host, StatisticsManager* statistics,
                               const Options& options, std::unique_ptr<ui::UiSystem> ui)
    : game_(game),
      host_(host),
      statistics_(statistics),
      options_(options),
      remote_(http_, host.loop().timers(), host.loop().clock(),
              RemoteConfigSettings{game.settings().remoteConfigUrl}),
      network_(host.loop().clock(), host.loop().timers(), NetworkSettings(game.settings().ads)),
      config_(game.settings().remoteConfigUrl.empty() ? nullptr : &remote_),
      ads_(host.loop().timers(), network_, config_),
      online_({host.loop(), host.store(), game.settings().serviceUrl, device::UniqueIdentifier(),
               device::DataFolder(), [] { return StrData::IsChinese(); }}),
      uiReady_(ui != nullptr),
      ui_(ui ? std::move(ui) : std::make_unique<ui::UiSystem>()) {}

bool ScreensSession::InitUi(ui::UiSystem& ui, const Options& options, std::string& error) {
  ui::UiSystemOptions system;
  system.contentFolder = ContentRoot() / "ui";
  system.atlasFolder = AtlasFolder();
  system.readAtlasPixels = options.readAtlasPixels;
  system.screenSize = options.screenPixels;
  if (!ui.Init(system, error)) return false;
  // Counts, coins and countdowns change every second; a window has their characters ready from
  // the start, so a tick never bakes. Headless, nothing is drawn and each launch would pay it.
  if (options.readAtlasPixels) ui.fonts().BakeCharacters("0123456789:/+-.,% ");
  return true;
}

ScreensSession::~ScreensSession() {
  // The screens hold pointers into the UI, ads, network and config, so they go while those still
  // stand.
  screens_.reset();
}

bool ScreensSession::Start(std::string& error) {
  if (!uiReady_ && !InitUi(*ui_, options_, error)) return false;
  uiReady_ = true;
  ui_->canvas().SetScreenSize(options_.screenPixels);
  GameScreens::Setup setup;
  setup.host = &host_;
  setup.db = &game_.GameDB();
  setup.ui = ui_.get();
  setup.adsManager = &ads_;
  setup.adNetwork = &network_;
  setup.config = &config_;
  setup.statistics = statistics_;
  setup.privacyPolicyUrl = game_.settings().privacyPolicyUrl;
  setup.seed = options_.seed;
  setup.online = &online_;
  // The platform has no browser launcher yet: the page is named in the log.
  setup.openUrl = [](const std::string& url) { device::OpenURL(url); };
  screens_ = std::make_unique<GameScreens>(setup);
  if (!screens_->Start(error)) return false;
  // The remote parameters' transfers move on once a frame.
  pollId_ = host_.loop().onUpdate.Add([this] { http_.Poll(); });
  ads_.Init();
  return true;
}

namespace {
HostServices WithStatistics(HostServices services, StatisticsManager& statistics) {
  services.statistics = &statistics;
  return services;
}

ScreensSession::Options WithSeed(ScreensSession::Options options, std::uint64_t seed) {
  options.seed = seed;
  return options;
}
}  // namespace

ScreensGame::ScreensGame(MyGame& game, AudioSystem& audio, std::uint64_t seed,
                         const ScreensSession::Options& options, bool simulateParticles,
                         std::unique_ptr<ui::UiSystem> ui)
    : statistics_(game.settings().analytics ? StatisticsManager::DefaultFile() : "",
                  device::UniqueIdentifier()),
      host_(WithStatistics(game.Services(audio, simulateParticles), statistics_)),
      session_(game, host_, &statistics_, WithSeed(options, seed), std::move(ui)),
      autopilot_(host_, Autopilot::Policy::Best, 0.05f, seed ^ 0x9e3779b97f4a7c15ull) {}

// A finger the pilot held down while steering would otherwise stay down for the next player.
void ScreensGame::LiftPilotFinger() {
  PointerInput& pointer = host_.input();
  if (!pointer.held) return;
  pointer.held = false;
  pointer.released = true;
}

ScreensGame::~ScreensGame() {
  pilot_.reset();
}

void ScreensGame::Frame(float seconds, bool autoplay) {
  if (!autoplay) {
    if (piloting_) LiftPilotFinger();
    piloting_ = false;
    host_.Frame(seconds);
    return;
  }
  piloting_ = true;
  if (!pilot_) {
    pilot_ = std::make_unique<ScreenPilot>(host_, session_.screens(), autopilot_, session_.ads(),
                                           kRevivesPerRun, kLongestRunSeconds);
  }
  pilot_->Frame(seconds);
}

ScreensGame::Face ScreensGame::CurrentFace() {
  GameScreens& screens = session_.screens();
  if (AdCardView* card = screens.adCard(); card && card->showing()) return Face::Other;
  UIManager& manager = screens.manager();
  IScreen* current = manager.currentScreen();
  if (current == nullptr) return Face::Other;
  if (current == manager.ScreenOf(UIConst::PANEL_LOADING)) return Face::Loading;
  if (current != manager.ScreenOf(UIConst::PANEL_GAME)) return Face::Other;
  const auto& game = *static_cast<PanelGame*>(current);
  if (game.panel_Guide->activeInHierarchy()) return Face::Other;
  if (game.startButton->object().activeInHierarchy())
    return manager.canvas().events().enabled() ? Face::Home : Face::Other;
  return host_.world().controller().isPause ? Face::Other : Face::Playing;
}

void ScreensGame::EndRun() {
  if (pilot_) pilot_->EndRun();
}

}  // namespace marivex
