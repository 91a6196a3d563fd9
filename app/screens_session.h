#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "ads/ads_manager.h"
#include "ads/game_ads_config.h"
#include "ads/statistics_manager.h"
#include "net/service_client.h"
#include "platform/core/event.h"
#include "platform/http/http_client.h"
#include "platform/services/ad_network.h"
#include "platform/services/remote_config.h"
#include "platform/ui/ui_system.h"
#include "run/autopilot.h"
#include "run/run_host.h"
#include "ui/game_screens.h"
#include "ui/screen_pilot.h"

namespace marivex {

class AudioSystem;
class MyGame;

// What a program keeps around the screens for the whole process: the simulated ad network with
// the game's ad layer on it (as the settings say: on, off or failing), the game's parameters,
// the game service's client at the settings' service_url, the UI system over content/ui with
// the atlas made at build time, and the screens on the run host. Made after the host, gone
// before it.
class ScreensSession {
 public:
  struct Options {
    bool readAtlasPixels = false;  // a window uploads the atlas; a headless program needs sizes
    glm::vec2 screenPixels{540.0f, 960.0f};
    // Seeds the screens' own draws (the prize wheel's spins). A program that plays several
    // launches gives each its own.
    std::uint64_t seed = 1;
  };

  // `ui` may come made, its Init done (for example on another thread while the game loads);
  // null makes one here.
  ScreensSession(MyGame& game, RunHost& host, StatisticsManager* statistics, const Options& options,
                 std::unique_ptr<ui::UiSystem> ui = nullptr);
  // The UI system a session reads: the atlas, the fonts and content/ui.
  // `screenPixels` picks the atlas (1x up to a 750-wide window, 2x above).
  static bool InitUi(ui::UiSystem& ui, const Options& options, std::string& error);
  ~ScreensSession();
  ScreensSession(const ScreensSession&) = delete;
  ScreensSession& operator=(const ScreensSession&) = delete;

  // Reads the atlas, the fonts and every UI file, binds every screen and shows the loading
  // screen. False with `error` naming the file and the object of the first fault (exit 2).
  bool Start(std::string& error);

  GameScreens& screens() { return *screens_; }
  ui::UiSystem& ui() { return *ui_; }
  AdPlayback* ads() { return screens_->services().ads; }
  AdNetwork& network() { return network_; }
  net::ServiceClient& online() { return online_; }

 private:
  MyGame& game_;
  RunHost& host_;
  StatisticsManager* statistics_;
  Options options_;
  http::Client http_;
  RemoteConfig remote_;  // the operator's parameters from settings' remote_config_url
  Event<>::Id pollId_ = 0;
  AdNetwork network_;
  GameAdsConfig config_;
  AdsManager ads_;
  // Polled on the frame loop's update from its making; the screens' callbacks into it go first.
  net::ServiceClient online_;
  bool uiReady_;  // the UI system has read its atlas, fonts and files
  std::unique_ptr<ui::UiSystem> ui_;
  std::unique_ptr<GameScreens> screens_;
};

// The game a program plays: the analytics log of the data folder, the run host, the screens
// around it and, for a benchmark or a run with no one at the controls, a pilot that plays
// through the screens as a person would.
class ScreensGame {
 public:
  ScreensGame(MyGame& game, AudioSystem& audio, std::uint64_t seed,
              const ScreensSession::Options& options, bool simulateParticles = true,
              std::unique_ptr<ui::UiSystem> ui = nullptr);
  ~ScreensGame();
  ScreensGame(const ScreensGame&) = delete;
  ScreensGame& operator=(const ScreensGame&) = delete;

  bool Start(std::string& error) { return session_.Start(error); }
  RunHost& host() { return host_; }
  ScreensSession& session() { return session_; }
  // One frame; with `autoplay` the pilot taps and steers first.
  void Frame(float seconds, bool autoplay);

  // What the player sees: the loading screen, the home face ready for a tap, a run in progress
  // on the playing face, or anything else (tutorial stop, game over, an advertisement).
  enum class Face { Loading, Home, Playing, Other };
  Face CurrentFace();
  // The autopilot ends its run at once and restarts (for the benchmark's restart figure).
  void EndRun();

 private:
  void LiftPilotFinger();

  static constexpr int kRevivesPerRun = 2;
  static constexpr float kLongestRunSeconds = 600.0f;

  StatisticsManager statistics_;
  RunHost host_;
  ScreensSession session_;
  Autopilot autopilot_;
  std::unique_ptr<ScreenPilot> pilot_;
  bool piloting_ = false;  // the pilot played the last frame
};

}  // namespace marivex
