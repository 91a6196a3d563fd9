#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "progress/game_db.h"
#include "progress/game_res.h"
#include "run/run_tuning.h"

namespace marivex {

class FingerMove;
class GameInfoController;
class InfiniteTrack;
class KeyValueStore;
class PlayerController;
class SplineController;
class FXManager;

// The clock and throttle of one run: pause state, run clock, the schedule that raises the ball's
// speed over time, and the restart of a run. It moves nothing itself; the spline controller
// carries the ball at the speed set here, and pausing nearly stops that controller.
class GameController {
 public:
  static GameController* Instance() { return m_instance; }

  // On creation: reads "IsGuide" and counts this run scene in "PlayeTimes".
  GameController(KeyValueStore& store, const GameControllerTuning& tuning);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // The pieces of the run scene the controller works with, wired by the world at start-up.
  struct Scene {
    InfiniteTrack* infiniteTrack = nullptr;
    SplineController* splineController = nullptr;
    PlayerController* player = nullptr;
    FingerMove* fingerMove = nullptr;
    GameInfoController* progress = nullptr;
    FXManager* fx = nullptr;
    float cpStepSize = 20.0f;  // road units per control point of the road
  };
  // Start-up, before the first frame: configures the series generator, sets the initial speed,
  // pauses the run and attaches the progress store to the ball.
  void Start(const Scene& scene);

  void SetGamePause(bool pause);
  void GameStart();
  void Restart();
  // Reloads the run scene; the world owner installs what a reload means.
  void Reset();
  void Update(float deltaTime);  // seconds of this frame

  float CurrentSpeed() const;  // road units per second
  void SetSpeed(float speed);

  // Class defaults; the run scene's tuning replaces them.
  float beatsDic = 6.0f;                     // control-point steps of rest after a series
  float initialDic = 800.0f;                 // road units before the first row
  float initialVelocity = 180.0f;            // road units per second
  std::vector<float> speedChangeInterval;    // road units per second added per 0.1 s step
  std::vector<float> changeInSpeedInterval;  // seconds of elapsed run time ending each phase
  float doubleSpeedRate = 0.0f;              // percent of the current speed
  float tripleSpeedRate = 0.0f;              // percent of the current speed

  bool isPause = false;
  float time = 0.0f;       // run clock, seconds; advances only while not paused
  float startTime = 0.0f;  // run clock when the current run (or revived run) started
  int32_t playeTimes = 0;  // run scenes ever created
  std::string isGuide;     // "True" while the tutorial has not been completed
  PlayerController* player = nullptr;
  InfiniteTrack* infiniteTrack = nullptr;
  SplineController* splineController = nullptr;
  float pauseSpeed = 0.0f;         // road units per second saved by the first pause
  float initialChangeTime = 0.0f;  // elapsed seconds at which the schedule may step next

  // What Reset() does: the world owner reloads the run scene.
  std::function<void()> reloadScene;

 private:
  void AttachProgress();

  static GameController* m_instance;
  KeyValueStore& store_;
  FingerMove* fingerMove_ = nullptr;
  GameInfoController* progress_ = nullptr;
  FXManager* fx_ = nullptr;
  float detachedSpeed_ = 0.0f;  // speed kept while no spline controller is wired (tests)
};

}  // namespace marivex
