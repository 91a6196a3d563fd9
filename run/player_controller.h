#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/gfx/material.h"
#include "progress/game_info_controller.h"

namespace marivex {

class Animator;
class GameController;
class InfiniteTrack;
class KeyValueStore;
class Node;
class ObstacleController;
class ParticleEffect;
class Renderer;
class SplineController;
class FingerMove;
class FXManager;
class GameInfoController;
class StatisticsManager;

// The ball: its number, score, lives, combo of consecutive best choices and speed boost. The
// obstacles report every contact here; the ball turns them into score, number changes, boosts,
// combo steps, bonus notices and death, and tells the rest of the game through its events.
class PlayerController {
 public:
  static constexpr int kStartNumber = 5;
  static constexpr int kStartLives = 3;
  static constexpr float kBoostSeconds = 15.0f;  // of unpaused run time

  // What the ball works with, wired by the world at start-up.
  struct Scene {
    Node* controllerNode = nullptr;  // the spline controller's object
    Node* carrier = nullptr;         // "GameObject": steered sideways, shows the number
    Node* ball = nullptr;            // "GameObject/Sphere": mesh, collider, tag "Player"
    Node* cameraTransform = nullptr;
    Renderer* carrierRenderer = nullptr;  // shows the ball's digit
    Renderer* ballRenderer = nullptr;
    ParticleEffect* collision = nullptr;
    ParticleEffect* accelerate = nullptr;
    Animator* changeNumber = nullptr;
    KeyValueStore* store = nullptr;
    GameController* controller = nullptr;
    SplineController* splineController = nullptr;
    InfiniteTrack* infiniteTrack = nullptr;
    ObstacleController* obstacles = nullptr;
    FingerMove* fingerMove = nullptr;
    FXManager* fx = nullptr;
    GameInfoController* progress = nullptr;   // may be null in tests: best score 0, default look
    StatisticsManager* statistics = nullptr;  // may be null in tests
  };

  PlayerController() = default;
  PlayerController(const PlayerController&) = delete;
  PlayerController& operator=(const PlayerController&) = delete;

  void Start(const Scene& scene);
  void Update(float deltaTime);  // seconds of this frame

  void SetNum(int32_t number);
  void SetSpeed(int32_t factor);
  void AddScore(int32_t number);
  void CheckOptimum(bool isOptimum, int32_t number, int32_t seriesNum, bool isSpecial);
  void CheckReward(int32_t seriesNum, bool isNotice);
  void Dead(int32_t seriesNum);
  void Resurrection();
  void ResetStart();
  void Reset();
  void UpdateTagScore();

  float speed() const;  // road units per second of the spline controller
  void set_speed(float value);

  Event<int32_t> UpdateScoreEvent;        // the new total
  Event<int32_t, int32_t> GetScoreEvent;  // the obstacle's number, the coefficient 1..3
  Event<int32_t> ChangeSpeedEvent;        // the boost factor
  Event<int32_t> ChangeNumEvent;          // the new number
  Event<int32_t> GetComboEvent;           // the combo, or 0 when it is lost
  Event<> GetRewardEvent;
  Event<> TriggerRewardEvent;
  Event<> PlayerDeadEvent;

  // The events the progress store listens to.
  BallEvents ProgressEvents() {
    return {UpdateScoreEvent, GetComboEvent, ChangeNumEvent, ChangeSpeedEvent, TriggerRewardEvent};
  }

  int32_t life = kStartLives;
  int32_t num = kStartNumber;
  int32_t score = 0;
  int32_t reviveScore = 0;
  int32_t tagScore = 0;
  bool isGetTagScore = false;
  int32_t optimumCombo = -1;
  int32_t curSeriesNum = 0;
  int32_t resetStartTimes = 0;
  int32_t curOptimumSeriesNum = 0;
  int32_t deadSeriesNum = 0;
  glm::vec3 deadPosition{0.0f};
  bool doubleScore = false;
  bool tripleScore = false;
  float changeTime = 0.0f;   // run clock at which the boost ends; 0 = no boost
  float changeSpeed = 0.0f;  // road units per second added by the boost
  Node* tail = nullptr;
  float rotateFactor = 1.0f;
  Node* cameraTransform = nullptr;
  ParticleEffect* collision = nullptr;
  ParticleEffect* accelerate = nullptr;
  Animator* changeNumber = nullptr;
  SplineController* splineController = nullptr;

 private:
  void EndBoost();
  void PlayCollision();

  Scene scene_;
  MaterialPropertyBlock numberBlock_;  // reused, so a new number allocates nothing
};

}  // namespace marivex
