/*
 * Plays runs without any screens, reading each tap against the director's phase to start a run,
 * pass a tutorial stop, revive or finish. Frame notes when game over began, acts on the tap and
 * only then advances the host, so a tap counts in its own frame. Autoplay makes the same choices
 * without a pointer but does not advance the game; Frame must still be called.
 */
#include "app/stand_in_session.h"

namespace marivex {
namespace {

constexpr float kGameOverTapDelay = 0.6f;  // seconds before a click on game over counts
constexpr int kRevivesPerRunWhenBenched = 2;

}  // namespace

Session::Session(MyGame& game, AudioSystem& audio, std::uint64_t seed)
    : host_(game.Services(audio)), director_(host_), seed_(seed) {}

void Session::Frame(float seconds) {
  if (director_.phase() == RunDirector::Phase::GameOver) {
    // Stamped once per game over, with -1 meaning none, and before OnTap, which subtracts it.
    if (gameOverSince_ < 0) gameOverSince_ = host_.loop().clock().realtimeSinceStartup;
  } else {
    gameOverSince_ = -1;
  }
  if (host_.input().pressed) OnTap();
  host_.Frame(seconds);
}

void Session::Autoplay() {
  switch (director_.phase()) {
    case RunDirector::Phase::Home:
      director_.Tap();
      break;
    case RunDirector::Phase::TutorialStop:
      if (director_.tapLockSeconds() <= 0) director_.Tap();
      break;
    case RunDirector::Phase::GameOver:
      // With revives available, the first two game overs revive and the third finishes the run and
      // resets the count for the next.
      if (autoRevives_ < kRevivesPerRunWhenBenched && director_.CanRevive()) {
        ++autoRevives_;
        director_.Revive();
      } else {
        autoRevives_ = 0;
        director_.FinishRun();
      }
      break;
    case RunDirector::Phase::Playing:
    case RunDirector::Phase::Finished:
      break;
  }
  Pilot().Steer();
}

// The autopilot keeps its eye on rows of one run world, so every world gets a fresh one.
Autopilot& Session::Pilot() {
  if (!pilot_ || pilotWorld_ != host_.worldLoads()) {
    pilotWorld_ = host_.worldLoads();
    // Mixing in the world's load count gives each world its own seed, repeatable for the same
    // session seed.
    pilot_.emplace(host_, Autopilot::Policy::Best, 0.05f,
                   seed_ ^ 0x9e3779b97f4a7c15ull ^ static_cast<std::uint64_t>(pilotWorld_));
  }
  return *pilot_;
}

void Session::OnTap() {
  switch (director_.phase()) {
    case RunDirector::Phase::Home:
    case RunDirector::Phase::TutorialStop:
      director_.Tap();
      break;
    case RunDirector::Phase::GameOver: {
      const float waited = host_.loop().clock().realtimeSinceStartup - gameOverSince_;
      // With game over stamped at 10.0 s, a tap at 10.4 is dropped, not held for later, and one at
      // 10.7 counts.
      if (waited < kGameOverTapDelay) break;  // the finger that was steering at the crash
      if (director_.CanRevive())
        director_.Revive();
      else
        director_.FinishRun();
      break;
    }
    case RunDirector::Phase::Playing:
    case RunDirector::Phase::Finished:
      break;
  }
}

// 3 gives "Lives ●●●"; zero or a negative count gives "Lives 0".
std::string LivesText(int lives) {
  std::string text = "Lives ";
  for (int i = 0; i < lives; ++i) text += "\u25CF";  // a filled circle per life
  return lives > 0 ? text : "Lives 0";
}

const char* HintFor(RunDirector::Phase phase, bool canRevive) {
  switch (phase) {
    case RunDirector::Phase::Home:
      return "Tap to roll";
    case RunDirector::Phase::TutorialStop:
      return "Drag to steer - tap to go on";
    case RunDirector::Phase::GameOver:
      return canRevive ? "Click to go on" : "Click to play again";
    case RunDirector::Phase::Playing:
    case RunDirector::Phase::Finished:
      return nullptr;
  }
  return nullptr;
}

}  // namespace marivex
