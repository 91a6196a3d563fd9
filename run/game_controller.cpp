/*
 * Keeps the run clock and sets the ball's speed, which lives in the spline controller whenever one
 * is wired. The constructor takes over the tuning and counts the scene, Start wires the pieces and
 * leaves the run paused, and GameStart releases it. From then on Update advances the clock and
 * lets the schedule raise the speed. A pause parks the running speed in pauseSpeed, and resuming
 * puts it back.
 */
#include "run/game_controller.h"

#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/spline/spline_controller.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "run/effects.h"
#include "run/finger_move.h"
#include "run/player_controller.h"
#include "run/series_data.h"

namespace marivex {
namespace {

// The ball is never stopped at exactly 0: the spline controller keeps crawling while paused.
constexpr float kPausedSpeed = 0.0001f;  // road units per second
constexpr float kScheduleStep = 0.1f;    // seconds of run time per speed step

}  // namespace

GameController* GameController::m_instance = nullptr;

GameController::GameController(KeyValueStore& store, const GameControllerTuning& tuning)
    : beatsDic(tuning.beatsDic),
      initialDic(tuning.initialDic),
      initialVelocity(tuning.initialVelocity),
      speedChangeInterval(tuning.speedChangeInterval),
      changeInSpeedInterval(tuning.changeInSpeedInterval),
      doubleSpeedRate(tuning.doubleSpeedRate),
      tripleSpeedRate(tuning.tripleSpeedRate),
      store_(store) {
  isGuide = store_.GetString("IsGuide", "True");
  playeTimes = SaturatingAdd(store_.GetInt("PlayeTimes", 0), 1);
  store_.SetInt("PlayeTimes", playeTimes);
  m_instance = this;
}

GameController::~GameController() {
  // A newer controller may have replaced this one already, so the pointer is cleared only while it
  // is still this object's own.
  if (m_instance == this) m_instance = nullptr;
}

void GameController::Start(const Scene& scene) {
  infiniteTrack = scene.infiniteTrack;
  splineController = scene.splineController;
  player = scene.player;
  fingerMove_ = scene.fingerMove;
  progress_ = scene.progress;
  fx_ = scene.fx;
  SeriesData* series = SeriesData::GetInstance();
  series->beatsDic = beatsDic;
  series->cpStepSize = scene.cpStepSize;
  series->nextDistance = initialDic;
  series->initialDic = initialDic;
  // Has to follow the wiring of splineController and precede the pause below: with a velocity of
  // 180 the pause saves 180, and GameStart brings it back.
  SetSpeed(initialVelocity);
  time = 0.0f;
  SetGamePause(true);
  if (progress_) AttachProgress();
}

// The store listens to this run's ball, and the effects of the last run are taken back.
void GameController::AttachProgress() {
  if (!player) {
    log::Error("EnterGame: the run world has no ball");
    return;
  }
  progress_->EnterGame(player->ProgressEvents());
  if (FXManager* fx = FXManager::Instance()) fx->ResetFX();
}

float GameController::CurrentSpeed() const {
  return splineController ? splineController->Speed() : detachedSpeed_;
}

void GameController::SetSpeed(float speed) {
  if (splineController) {
    splineController->SetSpeed(speed);
  } else {
    detachedSpeed_ = speed;
  }
}

void GameController::SetGamePause(bool pause) {
  const bool wasPaused = isPause;
  isPause = pause;
  if (pause) {
    if (fingerMove_) fingerMove_->FixTagX();
    // A second pause keeps the speed saved by the first; saving the crawl would make the run
    // resume at a standstill.
    if (!wasPaused) pauseSpeed = CurrentSpeed();
    SetSpeed(kPausedSpeed);
  } else {
    SetSpeed(pauseSpeed);
  }
}

void GameController::GameStart() {
  SetGamePause(false);
  startTime = time;
  initialChangeTime = 0.0f;
  if (progress_) progress_->UpdateLocalPlayTimes();
}

void GameController::Restart() {
  startTime = time;
  SeriesData::Reset();
  if (player) player->ResetStart();
  if (fx_) fx_->ResetFX();
}

void GameController::Reset() {
  if (reloadScene) reloadScene();
}

// Adds at most one speed step per frame. The due time grows by 0.1 from its old value, not from
// the clock, so a long frame is caught up: at 0.35 s with a step due at 0.1, three frames in a row
// add one each.
void GameController::Update(float deltaTime) {
  if (isPause) return;
  time += deltaTime;
  const float elapsed = time - startTime;
  if (elapsed < initialChangeTime) return;
  // The first phase whose end has not passed applies, so the ends must rise and each needs an
  // entry at the same index in speedChangeInterval. After the last end the speed holds.
  for (std::size_t i = 0; i < changeInSpeedInterval.size(); ++i) {
    if (elapsed <= changeInSpeedInterval[i]) {
      SetSpeed(CurrentSpeed() + speedChangeInterval[i]);
      initialChangeTime += kScheduleStep;
      return;
    }
  }
}

}  // namespace marivex
