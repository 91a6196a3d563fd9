/*
 * Joins a run host to the screens around it and to a simulated ad network that runs on the host's
 * own clock and timers. Start readies the UI if the caller has not, hands the screens plain
 * pointers to the session's parts, and initialises the ads last. The accessors for screens and ads
 * dereference what Start makes, so it must have succeeded before they are used or a frame is
 * autoplayed. A frame then goes either straight to the host or to a pilot working through the
 * screens.
 */
#include "app/screens_session.h"

#include "app/my_game.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "run/content_paths.h"
#include "run/run_host.h"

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

// Members are initialised in the header's order, not this list's: the network and config exist
// before the ads layer that takes them, and `uiReady_` tests `ui` before the next member moves it
// away.
ScreensSession::ScreensSession(MyGame& game, RunHost& host, StatisticsManager* statistics,
                               const Options& options, std::unique_ptr<ui::UiSystem> ui)
    : game_(game),
      host_(host),
      statistics_(statistics),
      options_(options),
      network_(host.loop().clock(), host.loop().timers(), NetworkSettings(game.settings().ads)),
      config_(nullptr),
      ads_(host.loop().timers(), network_, config_),
      uiReady_(ui != nullptr),
      ui_(ui ? std::move(ui) : std::make_unique<ui::UiSystem>()) {}

bool ScreensSession::InitUi(ui::UiSystem& ui, bool readAtlasPixels, std::string& error) {
  return ui.Init({ContentRoot() / "ui", AtlasFolder(), readAtlasPixels}, error);
}

ScreensSession::~ScreensSession() {
  // The screens hold pointers into the UI, ads, network and config, so they go while those still
  // stand.
  screens_.reset();
}

bool ScreensSession::Start(std::string& error) {
  // A failed read leaves `uiReady_` false, so another Start tries again; a UI that came ready is
  // not read twice.
  if (!uiReady_ && !InitUi(*ui_, options_.readAtlasPixels, error)) return false;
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
  // The platform has no browser launcher yet: the page is named in the log.
  setup.openUrl = [](const std::string& url) { log::Info("privacy policy: " + url); };
  screens_ = std::make_unique<GameScreens>(setup);
  if (!screens_->Start(error)) return false;
  ads_.Init();
  return true;
}

namespace {
// Keeps only the address, so the statistics must outlive the host; ScreensGame declares them
// before it for that reason.
HostServices WithStatistics(HostServices services, StatisticsManager& statistics) {
  services.statistics = &statistics;
  return services;
}
}  // namespace

// The XOR gives the autopilot a seed that differs from `seed` yet is the same on every run with
// that seed.
ScreensGame::ScreensGame(MyGame& game, AudioSystem& audio, std::uint64_t seed,
                         const ScreensSession::Options& options, bool simulateParticles,
                         std::unique_ptr<ui::UiSystem> ui)
    : statistics_(game.settings().analytics ? StatisticsManager::DefaultFile() : "",
                  device::UniqueIdentifier()),
      host_(WithStatistics(game.Services(audio, simulateParticles), statistics_)),
      session_(game, host_, &statistics_, options, std::move(ui)),
      autopilot_(host_, Autopilot::Policy::Best, 0.05f, seed ^ 0x9e3779b97f4a7c15ull) {}

ScreensGame::~ScreensGame() {
  pilot_.reset();
}

void ScreensGame::Frame(float seconds, bool autoplay) {
  if (!autoplay) {
    host_.Frame(seconds);
    return;
  }
  // Made on the first autoplayed frame rather than in the constructor, where the session has no
  // screens yet to refer to.
  if (!pilot_) {
    pilot_ = std::make_unique<ScreenPilot>(host_, session_.screens(), autopilot_, session_.ads(),
                                           kRevivesPerRun, kLongestRunSeconds);
  }
  pilot_->Frame(seconds);
}

}  // namespace marivex
