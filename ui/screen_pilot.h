#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/event.h"

namespace marivex {

namespace ui {
class UiObject;
}
class AdPlayback;
class Autopilot;
class GameScreens;
class PanelGame;
class PanelGameOver;
class RunHost;

// Plays through the game's screens as a person would, with taps on their buttons through the
// pointer: the start area, the tutorial layer at its stops once it takes taps, the revive button
// while revives are wanted and allowed, the restart area otherwise. The autopilot steers while
// the run rolls. Survives the reloads of the run world.
class ScreenPilot {
 public:
  struct Figures {
    int32_t score = 0;
    int32_t reviveScore = 0;
    int32_t coinsPaid = 0;   // all the coins of its game overs
    int32_t coinsBonus = 0;  // of them, the bonus coin's: the score paid again on the last life
    int32_t deaths = 0;
    int32_t livesLeft = 0;
    int32_t rows = 0;
    int32_t bestCombo = 0;
    int32_t bonusSequences = 0;
    int32_t numberChanges = 0;
    int32_t speedBoosts = 0;
    int32_t revives = 0;
    int32_t adsWatched = 0;
    int32_t adsSkipped = 0;
    int32_t interstitials = 0;
    float simSeconds = 0;  // unpaused run time
    bool tutorial = false;
    bool timedOut = false;
  };

  // `ads` may be null (no revives). `maxRevives` per run; a run longer than `maxRunSeconds` of
  // run time is ended as a death with no revive.
  ScreenPilot(RunHost& host, GameScreens& screens, Autopilot& autopilot, AdPlayback* ads,
              int maxRevives, float maxRunSeconds);
  ~ScreenPilot();
  ScreenPilot(const ScreenPilot&) = delete;
  ScreenPilot& operator=(const ScreenPilot&) = delete;

  // Decides this frame's finger, then runs the frame.
  void Frame(float seconds);
  // The run in progress ends at the next frame of play, as if its time were up: no revive, and
  // the restart is tapped.
  void EndRun() { endRequested_ = true; }

  // What the player does around the runs, asked first in every frame the screens take taps
  // (no advertisement showing, no finger to lift): true when it took the frame. Without it,
  // announcements on the home face are closed at once and the next run starts.
  using Errands = std::function<bool()>;
  void SetErrands(Errands errands) { errands_ = std::move(errands); }

  // Presses `object` through the pointer. False when the finger had to come up first; the tap
  // follows next frame.
  bool Tap(const ui::UiObject& object);
  // Presses a popup's backdrop near its lower-left corner, beside the card in its middle.
  bool TapBackdrop(const ui::UiObject& backdrop);
  // Advertisements that have taken the screen so far, of every kind.
  int32_t adsShown() const { return adsShown_; }
  int32_t tutorialStops() const { return tutorialStops_; }
  // Raised when a run has ended and its world is being replaced, with its figures.
  Event<const Figures&> RunFinished;

 private:
  void OnWorldLoaded();
  void Decide();
  void OnGame(PanelGame& game);
  void OnGameOver(PanelGameOver& over);
  void OnCoinsAdded(int32_t coins);
  bool TapAt(const ui::UiObject& object, glm::vec2 local);
  bool LiftFinger();

  RunHost& host_;
  GameScreens& screens_;
  Autopilot& autopilot_;
  AdPlayback* ads_;
  int maxRevives_;
  float maxRunSeconds_;
  bool endRequested_ = false;
  Figures figures_;
  bool releaseNext_ = false;
  bool inGameOver_ = false;
  bool reviveAsked_ = false;    // the revive button was tapped for this death
  bool reviveRefused_ = false;  // this death's advertisement was not watched
  bool adWasShowing_ = false;
  bool worldChanged_ = false;
  bool restartTapped_ = false;
  bool guideWasShown_ = false;
  int32_t tutorialStops_ = 0;
  int32_t adsShown_ = 0;
  Errands errands_;
  Event<>::Id worldLoadedId_ = 0;
  Event<int32_t>::Id coinsId_ = 0;
};

}  // namespace marivex
