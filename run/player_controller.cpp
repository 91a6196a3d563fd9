/*
 * Keeps the state of the ball during a run: its number, score, combo, lives and speed boost. Start
 * wires the scene and ends in Reset; after that Update rolls the ball and ends a boost when its
 * time is up, while the other methods apply the results of contacts and announce them through
 * events. Dead pauses the run and records row and position, which Resurrection needs to resume.
 * curSeriesNum, the last row touched, is also what ObstacleController measures "ahead" from.
 */
#include "run/player_controller.h"

#include <cmath>
#include <string>

#include "ads/statistics_manager.h"
#include "platform/core/saturating.h"
#include "platform/gfx/animator.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/node.h"
#include "platform/spline/spline_controller.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "run/effects.h"
#include "run/finger_move.h"
#include "run/game_controller.h"
#include "run/infinite_track.h"
#include "run/number_sweep.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/run_state.h"
#include "run/series_data.h"

namespace marivex {
namespace {

constexpr int kComboPerBonus = 20;        // consecutive best choices per bonus sequence
constexpr float kRollDegreesPerUnit = 3;  // degrees of roll per road unit, before rotateFactor

}  // namespace

void PlayerController::Start(const Scene& scene) {
  scene_ = scene;
  cameraTransform = scene.cameraTransform;
  collision = scene.collision;
  accelerate = scene.accelerate;
  changeNumber = scene.changeNumber;
  splineController = scene.splineController;
  const float lift = scene.infiniteTrack->shapeHeight() * 0.5f;
  scene.carrier->SetPosition({0.0f, lift + 6.0f, -5.0f});
  if (cameraTransform) cameraTransform->SetPosition({0.0f, lift + 42.6f, -121.5f});
  if (GameInfoController* progress = scene.progress) {
    if (progress->curSkin) rotateFactor = progress->curSkin->rotateFactor;
    if (scene.ballRenderer) {
      scene.ballRenderer->SetMesh(progress->playerMesh);
      scene.ballRenderer->SetMaterial(progress->playerMaterial);
    }
    if (progress->tailTemplate) {
      // Tail looks are made for a ball one unit across; the tail takes the ball's size, and
      // hangs beside the ball rather than rolling with it.
      tail = &progress->tailTemplate->Instantiate(*scene.carrier);
      const glm::vec3 ballSize = scene.ball ? scene.ball->localScale() : glm::vec3(1.0f);
      tail->SetLocalScale(ballSize);
      // Just clear of the road's surface: lying in it, the ribbon would flicker in and out of
      // the road as the depth test chose between the two.
      constexpr float kClearance = 0.04f;  // of the ball's size
      // For a ball 12 high this is -5.52, just above the ball's lowest point at -6.
      tail->SetLocalPosition({0.0f, (kClearance - 0.5f) * ballSize.y, 0.0f});
    }
  }
  // Reset comes last because it reads the store and shows the start number through scene_.
  Reset();
}

float PlayerController::speed() const {
  return splineController->Speed();
}
void PlayerController::set_speed(float value) {
  splineController->SetSpeed(value);
}

void PlayerController::Update(float deltaTime) {
  const GameController& controller = *scene_.controller;
  if (controller.isPause) return;
  if (changeTime != 0.0f && controller.time >= changeTime) EndBoost();
  scene_.ball->RotateAround({1.0f, 0.0f, 0.0f},
                            speed() * kRollDegreesPerUnit * deltaTime * rotateFactor);
}

void PlayerController::EndBoost() {
  changeTime = 0.0f;
  // The speed itself lives in the spline controller, so a boost is undone by taking off the exact
  // amount SetSpeed added.
  set_speed(speed() - changeSpeed);
  changeSpeed = 0.0f;
  doubleScore = tripleScore = false;
  if (accelerate) accelerate->Stop();
}

void PlayerController::PlayCollision() {
  if (collision && scene_.fx) scene_.fx->PlayFX(*scene_.ball, *collision);
}

void PlayerController::SetNum(int32_t number) {
  num = number;
  if (scene_.carrierRenderer) {
    scene_.carrierRenderer->GetPropertyBlock(numberBlock_);
    const TexturePtr* digits = ObstacleNum::textures();
    numberBlock_.SetTexture("_MainTex", number >= 0 && number <= 9 ? digits[number] : nullptr);
    scene_.carrierRenderer->SetPropertyBlock(numberBlock_);
  }
  // At score 0 the change stays silent, so Reset, which clears the score first, shows the start
  // number without event or effects.
  if (score == 0) return;
  ChangeNumEvent.Invoke(number);
  PlayCollision();
  if (changeNumber) changeNumber->Play(NumberSweep::kState);
}

void PlayerController::SetSpeed(int32_t factor) {
  const GameController& controller = *scene_.controller;
  if (controller.isPause) return;
  ChangeSpeedEvent.Invoke(factor);
  // Removing the old boost first bases the new percentage on the plain speed: at 100 plus a boost
  // of 50, a rate of 80 gives 180, not 270.
  if (changeSpeed != 0.0f) {  // boosts do not stack
    set_speed(speed() - changeSpeed);
    changeSpeed = 0.0f;
    doubleScore = tripleScore = false;
  }
  if (factor == 3) {
    tripleScore = true;
    changeSpeed = speed() * controller.tripleSpeedRate / 100.0f;
  } else if (factor == 2) {
    doubleScore = true;
    changeSpeed = speed() * controller.doubleSpeedRate / 100.0f;
  }
  PlayCollision();
  if (accelerate) accelerate->Play();
  set_speed(speed() + changeSpeed);
  changeTime = controller.time + kBoostSeconds;
}

void PlayerController::AddScore(int32_t number) {
  const int32_t coefficient = tripleScore ? 3 : doubleScore ? 2 : 1;
  GetScoreEvent.Invoke(number, coefficient);
  PlayCollision();
  isGetTagScore = false;
  score += number * coefficient;
  // The target must be passed, not just reached. With a target of 100, a score of 95 plus 4
  // doubled is 103, so a new target is chosen.
  if (score > tagScore) {
    UpdateTagScore();
    isGetTagScore = true;
  }
  UpdateScoreEvent.Invoke(score);
}

// Aims at the first milestone at or above the higher of best score and score, reading the list as
// ascending. An empty list leaves tagScore as it was.
void PlayerController::UpdateTagScore() {
  const std::vector<DBTagerScore>& milestones = RunState::Instance()->gameDB.DBTagerScore;
  const int32_t best = scene_.progress ? scene_.progress->bestScore : 0;
  const int32_t b = std::max(best, score);
  if (milestones.empty()) return;
  const int32_t last = milestones.back().score;
  if (b > last) {
    // Past the list, targets are multiples of the last milestone: with last 200 and b 450, 2.25
    // rounds up to 3, giving 600.
    tagScore = last * static_cast<int32_t>(std::ceil(static_cast<double>(b) / last));
    return;
  }
  for (const DBTagerScore& milestone : milestones) {
    if (milestone.score >= b) {
      tagScore = milestone.score;
      return;
    }
  }
}

// Counts best choices on consecutive rows. With the last best row at 7, a best choice on 8 adds
// one, another on 7 changes nothing, and one on 9 sets the combo to 0. A special row moves the
// chain on without counting. A poor choice on 8 does not break the combo yet, but the next contact
// beyond 8 does.
void PlayerController::CheckOptimum(bool isOptimum, int32_t number, int32_t seriesNum,
                                    bool isSpecial) {
  const int32_t c = curOptimumSeriesNum;
  if (isOptimum || isSpecial) {
    if (c != 0 && seriesNum != c + 1) {
      // Rows were skipped since the last best row: this contact starts nothing.
      if (seriesNum != c) optimumCombo = 0;
    } else if (number != -1 && isOptimum) {
      // Reset and Resurrection set the combo to -1, so the first best choice only reaches 0 and
      // raises no event; the 21st in a row reaches 20 and earns the bonus.
      ++optimumCombo;
      if (optimumCombo >= 1 && optimumCombo % kComboPerBonus == 0) {
        ++SeriesData::Reward().rewardSeriesNum;
        TriggerRewardEvent.Invoke();
      }
      if (optimumCombo >= 1) GetComboEvent.Invoke(optimumCombo);
    }
    curOptimumSeriesNum = seriesNum;
  } else if (seriesNum != c && seriesNum != c + 1) {
    if (optimumCombo >= 1) GetComboEvent.Invoke(0);
    optimumCombo = 0;
  }
  curSeriesNum = seriesNum;
}

// A reward row directly after the last best one carries the chain on without adding to the combo,
// so a best choice on the following row still counts.
void PlayerController::CheckReward(int32_t seriesNum, bool isNotice) {
  if (seriesNum == curOptimumSeriesNum + 1) curOptimumSeriesNum = seriesNum;
  if (isNotice) GetRewardEvent.Invoke();
  curSeriesNum = seriesNum;
}

void PlayerController::Dead(int32_t seriesNum) {
  GameController& controller = *scene_.controller;
  --life;
  if (scene_.statistics) {
    scene_.statistics->OnEvent("PalyerDead", {{"score", std::to_string(score)},
                                              {"life", std::to_string(life)},
                                              {"time", std::to_string(controller.time)}});
  }
  // This follows the statistics event, which therefore reports the life count before the tutorial
  // clears it.
  if (controller.isGuide == "True") life = 0;  // no revive in the tutorial
  curSeriesNum = deadSeriesNum = seriesNum;
  deadPosition = scene_.controllerNode->position();
  if (scene_.fx && scene_.fx->dead) scene_.fx->PlayFX(*scene_.ball, *scene_.fx->dead);
  scene_.carrier->SetActive(false);
  controller.SetGamePause(true);
  PlayerDeadEvent.Invoke();
}

void PlayerController::Resurrection() {
  GameController& controller = *scene_.controller;
  // The ball returns to where it died, so the row it hit and those following are emptied before
  // the run resumes.
  scene_.obstacles->HideObstacleByCP(deadSeriesNum, scene_.obstacles->resurrectionCPNum);
  reviveScore = score;
  optimumCombo = -1;
  scene_.controllerNode->SetPosition(deadPosition);
  scene_.fingerMove->ResetMove();
  controller.SetGamePause(false);
  // A boost still in force would later take its share off the fresh initial speed, leaving the
  // ball crawling or rolling backwards, so the revive ends it first.
  if (changeTime != 0.0f || changeSpeed != 0.0f) {
    changeTime = 0.0f;
    changeSpeed = 0.0f;
    doubleScore = tripleScore = false;
    if (accelerate) accelerate->Stop();
  }
  set_speed(controller.initialVelocity);
  scene_.carrier->SetActive(true);
}

void PlayerController::ResetStart() {
  // Reset reads the count back from the store, so it has to be written first.
  scene_.store->SetInt("ResetStartTimes", SaturatingIncrement(resetStartTimes));
  Reset();
}

void PlayerController::Reset() {
  life = kStartLives;
  score = 0;
  reviveScore = 0;
  resetStartTimes = scene_.store->GetInt("ResetStartTimes", 0);
  UpdateTagScore();
  optimumCombo = -1;
  SetNum(kStartNumber);
}

}  // namespace marivex
