#pragma once

#include <cstdint>

#include "platform/core/event.h"

namespace marivex {

class RunHost;

// Figures of one run, counted from the ball's events while the run is played.
struct RunFigures {
  int32_t score = 0;
  int32_t reviveScore = 0;
  int32_t coins = 0;  // paid when the run ended
  int32_t deaths = 0;
  int32_t livesLeft = 0;
  int32_t rows = 0;  // serial of the last row the ball reached
  int32_t bestCombo = 0;
  int32_t bonusSequences = 0;
  int32_t numberChanges = 0;
  int32_t speedBoosts = 0;
  float simSeconds = 0;  // unpaused run time
  bool tutorial = false;
};

// Plays the part of the screens around a run until they exist: the home face's tap to start,
// the tutorial's stops and taps, and the game-over choices (revive, or pay the coins and
// restart). Survives the reloads of the run world, as the home screen does.
class RunDirector {
 public:
  enum class Phase { Home, Playing, TutorialStop, GameOver, Finished };
  static constexpr int32_t kFirstTutorialStop = 3;    // passed control points
  static constexpr int32_t kSecondTutorialStop = 24;  // passed control points

  explicit RunDirector(RunHost& host);
  ~RunDirector();
  RunDirector(const RunDirector&) = delete;
  RunDirector& operator=(const RunDirector&) = delete;

  Phase phase() const { return phase_; }
  // A tap anywhere: starts the run, or moves the tutorial on. Ignored while the game is over.
  void Tap();
  // Game over with lives left: the advertisement was watched; back to the home face, paused.
  void Revive();
  // Game over: pays the coins as the game-over screen does and reloads the run world.
  void FinishRun();
  bool CanRevive() const;

  const RunFigures& figures() const { return figures_; }
  int32_t guideStatus() const { return guideStatus_; }
  float tapLockSeconds() const;  // time left before the tutorial layer takes a tap

  // Raised when a run ends (FinishRun), with its figures.
  Event<const RunFigures&> RunFinished;

 private:
  void OnWorldLoaded();
  void AttachToBall();
  void OnArrivePauseCP();
  void UpdateGuideStatus();
  void OnPlayerDead();

  RunHost& host_;
  Phase phase_ = Phase::Home;
  int32_t guideStatus_ = 0;
  int32_t pausePassCPNum_ = 0;
  float guideButtonTime_ = -1;
  RunFigures figures_;
  Event<>::Id worldLoadedId_ = 0;
  bool finished_ = false;
};

}  // namespace marivex
