/*
 * Moves a run between phases as taps arrive and as the ball and the obstacles raise events,
 * counting the run's figures on the way. OnWorldLoaded clears those figures and subscribes to the
 * new ball, since the old one went with its world. guideStatus_ and pausePassCPNum_ outlive a
 * reload, so the tutorial goes on where it stood. FinishRun only asks the host for the next world,
 * which is built at the end of a frame.
 */
#include "run/run_director.h"

#include <algorithm>

#include "platform/storage/key_value_store.h"
#include "progress/game_info_controller.h"
#include "run/game_controller.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/run_host.h"

namespace marivex {
namespace {

constexpr float kGuideTapLockSeconds = 0.5f;
constexpr const char* kIsGuideKey = "IsGuide";

}  // namespace

RunDirector::RunDirector(RunHost& host) : host_(host) {
  worldLoadedId_ = host_.WorldLoaded.Add([this] { OnWorldLoaded(); });
  // The host builds its first world in its own constructor, before this handler exists, so that
  // load is handled by hand.
  OnWorldLoaded();
}

RunDirector::~RunDirector() {
  host_.WorldLoaded.Remove(worldLoadedId_);
}

void RunDirector::OnWorldLoaded() {
  phase_ = Phase::Home;
  finished_ = false;
  figures_ = RunFigures{};
  GameController& controller = host_.world().controller();
  figures_.tutorial = controller.isGuide == "True";
  // A reload after the first stop keeps the stop already pending, 24 or 0.
  if (figures_.tutorial && guideStatus_ == 0) pausePassCPNum_ = kFirstTutorialStop;
  AttachToBall();
}

void RunDirector::AttachToBall() {
  World& world = host_.world();
  PlayerController& ball = world.player();
  world.obstacles().pausePassCPNum = pausePassCPNum_;
  world.obstacles().ArrivePauseCP.Add([this] { OnArrivePauseCP(); });
  ball.PlayerDeadEvent.Add([this] { OnPlayerDead(); });
  ball.GetComboEvent.Add(
      [this](int32_t combo) { figures_.bestCombo = std::max(figures_.bestCombo, combo); });
  ball.TriggerRewardEvent.Add([this] { ++figures_.bonusSequences; });
  ball.ChangeNumEvent.Add([this](int32_t) {
    if (phase_ == Phase::Playing) ++figures_.numberChanges;
  });
  ball.ChangeSpeedEvent.Add([this](int32_t) { ++figures_.speedBoosts; });
}

float RunDirector::tapLockSeconds() const {
  const float now = host_.loop().clock().time;
  // A tutorial step at 10.0 s leaves 0.3 s of lock at 10.2 s; the initial -1 means no lock before
  // the first step.
  return std::max(0.0f, guideButtonTime_ + kGuideTapLockSeconds - now);
}

void RunDirector::Tap() {
  GameController& controller = host_.world().controller();
  switch (phase_) {
    case Phase::Home:
      phase_ = Phase::Playing;
      controller.GameStart();
      break;
    case Phase::TutorialStop:
      if (tapLockSeconds() > 0) return;
      // The second stop takes two taps: the first raises guideStatus_ from 2 to 3 and restarts the
      // lock, the second resumes the run.
      if (guideStatus_ == 2) {
        UpdateGuideStatus();  // the tutorial's last page
        return;
      }
      phase_ = Phase::Playing;
      controller.SetGamePause(false);
      break;
    case Phase::Playing:
    case Phase::GameOver:
    case Phase::Finished:
      break;
  }
}

void RunDirector::OnArrivePauseCP() {
  if (phase_ != Phase::Playing) return;
  phase_ = Phase::TutorialStop;
  UpdateGuideStatus();
}

void RunDirector::UpdateGuideStatus() {
  World& world = host_.world();
  if (guideStatus_ == 0) {
    pausePassCPNum_ = kSecondTutorialStop;
    world.obstacles().pausePassCPNum = pausePassCPNum_;
  } else if (guideStatus_ == 1) {
    pausePassCPNum_ = 0;  // the placement keeps 24, which has been passed already
  } else if (guideStatus_ == 2) {
    host_.store().SetString(kIsGuideKey, "False");
    world.controller().isGuide = "False";
  }
  guideButtonTime_ = host_.loop().clock().time;
  ++guideStatus_;
}

void RunDirector::OnPlayerDead() {
  phase_ = Phase::GameOver;
  ++figures_.deaths;
}

bool RunDirector::CanRevive() const {
  return phase_ == Phase::GameOver && host_.world().player().life > 0;
}

void RunDirector::Revive() {
  if (!CanRevive()) return;
  GameController& controller = host_.world().controller();
  host_.world().player().Resurrection();
  // The home face comes back over the revived run and holds it until the next tap.
  controller.SetGamePause(true);
  phase_ = Phase::Home;
}

void RunDirector::FinishRun() {
  if (finished_) return;  // the world reloads after this frame
  finished_ = true;
  phase_ = Phase::Finished;
  World& world = host_.world();
  PlayerController& ball = world.player();
  GameInfoController& progress = host_.progress();
  const int32_t before = progress.money;
  progress.AddMoneyByScore(ball.score, 0);
  // With one life or none left, a second call passes the score as the other argument; the money
  // difference below counts both payments.
  if (ball.life <= 1) progress.AddMoneyByScore(0, ball.score);
  // Everything is copied from the ball and the controller before Restart acts on the controller.
  figures_.score = ball.score;
  figures_.reviveScore = ball.reviveScore;
  figures_.coins = progress.money - before;
  figures_.livesLeft = ball.life;
  figures_.rows = ball.curSeriesNum;
  figures_.simSeconds = world.controller().time;
  RunFinished.Invoke(figures_);
  host_.Restart();
  progress.UpdateReStartTimes();
}

}  // namespace marivex
