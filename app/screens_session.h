#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "ads/ads_manager.h"
#include "ads/game_ads_config.h"
#include "ads/statistics_manager.h"
#include "platform/services/ad_network.h"
#include "platform/ui/ui_system.h"
#include "ui/game_screens.h"

namespace marivex {

class MyGame;
class RunHost;

// What a program keeps around the screens for the whole process: the simulated ad network with
// the game's ad layer on it (as the settings say: on, off or failing), the game's parameters,
// the UI system over content/ui with the atlas made at build time, and the screens on the run
// host. Made after the host, gone before it.
class ScreensSession {
 public:
  struct Options {
    bool readAtlasPixels = false;  // a window uploads the atlas; a headless program needs sizes
    glm::vec2 screenPixels{540.0f, 960.0f};
  };

  ScreensSession(MyGame& game, RunHost& host, StatisticsManager* statistics,
                 const Options& options);
  ~ScreensSession();
  ScreensSession(const ScreensSession&) = delete;
  ScreensSession& operator=(const ScreensSession&) = delete;

  // Reads the atlas, the fonts and every UI file, binds every screen and shows the loading
  // screen. False with `error` naming the file and the object of the first fault (exit 2).
  bool Start(std::string& error);

  GameScreens& screens() { return *screens_; }
  ui::UiSystem& ui() { return ui_; }
  AdPlayback* ads() { return screens_->services().ads; }
  AdNetwork& network() { return network_; }

 private:
  MyGame& game_;
  RunHost& host_;
  StatisticsManager* statistics_;
  Options options_;
  AdNetwork network_;
  GameAdsConfig config_;
  AdsManager ads_;
  ui::UiSystem ui_;
  std::unique_ptr<GameScreens> screens_;
};

}  // namespace marivex
