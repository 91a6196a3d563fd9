#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/statistics_manager.h"
#include "app/game_content.h"
#include "app/my_game.h"
#include "app/screens_session.h"
#include "platform/headless/headless_audio_system.h"
#include "progress/local_date.h"
#include "run/autopilot.h"
#include "run/fairness_probe.h"
#include "run/run_host.h"
#include "ui/economy_pilot.h"
#include "ui/screen_pilot.h"

namespace marivex {

// One start of the game as marivex-sim plays it: the content and the progress store of the data
// folder read afresh, its analytics log, the run host with the real screens drawing nothing, and
// the pilots that tap through them. A new launch on the same folder is what a player's next
// session is.
class SimLaunch {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;
  static constexpr int kRevivesPerRun = 2;

  struct Options {
    ContentOptions content;
    std::uint64_t seed = 1;
    Autopilot::Policy policy = Autopilot::Policy::Best;
    float mistakes = 0.05f;
    float maxRunSeconds = 600.0f;
    // The wall clock starts here and moves with the frames; without it the device's clock serves
    // and the economy is left alone (announcements are closed at once).
    std::optional<LocalTime> wallStart;
    EconomyPilot::Policy economy;
  };

  // Null, with the reason printed or in `error`, when the content or the screens do not load.
  static std::unique_ptr<SimLaunch> Start(const Options& options, std::string& error);
  ~SimLaunch();
  SimLaunch(const SimLaunch&) = delete;
  SimLaunch& operator=(const SimLaunch&) = delete;

  // One frame: the pilots decide, the game runs, the wall clock moves on a frame.
  void Frame();

  RunHost& host() { return host_; }
  ScreenPilot& pilot() { return *pilot_; }
  // Null without a wall clock of its own.
  EconomyPilot* economy() { return economy_.get(); }
  const FairnessProbe& fairness() const { return *fairness_; }
  std::int64_t frames() const { return frames_; }
  LocalTime wallNow() const;

 private:
  SimLaunch(const Options& options, GameContent content);
  bool Begin(std::string& error);

  Options options_;
  std::int64_t frames_ = 0;
  MyGame game_;
  StatisticsManager statistics_;
  HeadlessAudioSystem audio_;
  RunHost host_;
  ScreensSession session_;
  Autopilot autopilot_;
  std::unique_ptr<FairnessProbe> fairness_;
  std::unique_ptr<ScreenPilot> pilot_;
  std::unique_ptr<EconomyPilot> economy_;
};

}  // namespace marivex
