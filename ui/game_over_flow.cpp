/*
 * Drives the end of a run on a clock of its own, from the countdown to either a revive or a payout
 * and restart. Show resets the state, and Update then moves the coins, checks the advertisement
 * hold and advances the countdown, in that order. Collect is the one way into the payout, whether
 * by tap or by timeout. Effects leave through the `Actions` callbacks, which are tested before use
 * and may be left empty.
 */
#include "ui/game_over_flow.h"

#include <algorithm>

namespace marivex {

int32_t GameOverFlow::CoinsFor(int32_t score) {
  // Integer division drops the rest: 250 points give 2 coins and 99 give none.
  return score > 0 ? score / 100 : 0;
}

bool GameOverFlow::InterstitialDue(int32_t restartCount, int32_t every) {
  // `every` is tested first, so the remainder is never taken by zero. With 3, restarts 3 and 6 are
  // due.
  return every > 0 && restartCount > 0 && restartCount % every == 0;
}

void GameOverFlow::Show(int32_t score, int32_t lives, glm::vec2 coinStart, glm::vec2 coinTarget) {
  score_ = score;
  lives_ = lives;
  start_ = coinStart;
  target_ = coinTarget;
  now_ = 0.0f;
  ringFill_ = lives > 0 ? 1.0f : 0.0f;
  // A negative time means "not started". Zero could not serve, because the clock itself starts at
  // zero.
  collectStart_ = -1.0f;
  holdSince_ = -1.0f;
  growth_ = 1.0f;
  coin_ = Coin{coinStart, 1.0f, false, false, 0.0f};
  bonus_ = coin_;
  restarted_ = false;
  current_ = true;
}

void GameOverFlow::Update(float deltaSeconds) {
  now_ += deltaSeconds;
  if (collecting()) MoveCoins(deltaSeconds);
  UpdateHold();
  if (holding() || restarted_) return;
  if (now_ >= kAutoCollectSeconds && lives_ <= 0 && !collecting()) Collect();
  // Without lives the ring starts empty, so this branch also follows the one above. If there were
  // no coins to fly, Collect is called twice in that frame and RestartOnce ignores the second
  // call.
  if (now_ >= kAutoCollectSeconds && ringFill_ <= 0.0f) {
    if (!collecting()) Collect();
    return;
  }
  ringFill_ = std::max(0.0f, ringFill_ - deltaSeconds / kCountdownSeconds);
}

void GameOverFlow::TapRestart() {
  if (holding() || collecting() || restarted_) return;
  Collect();
}

bool GameOverFlow::CanRevive(bool adReady) const {
  return current_ && !collecting() && !restarted_ && !holding() && lives_ > 0 && adReady;
}

void GameOverFlow::ReviveRequested() {
  holdSince_ = now_;
}

void GameOverFlow::ReviveWatched() {
  // The state is judged here again and not just at the request, because it may have changed while
  // the advertisement ran. The hold ends in either case.
  const bool valid = current_ && !collecting() && !restarted_;
  holdSince_ = -1.0f;
  if (valid && actions_.revive) actions_.revive();
}

void GameOverFlow::ReviveNotWatched() {
  holdSince_ = -1.0f;
}

void GameOverFlow::UpdateHold() {
  if (!holding()) return;
  const bool showing = actions_.adShowing && actions_.adShowing();
  // An advertisement on screen keeps the hold beyond 3 s. If it closes after that without
  // reporting an outcome, the next Update releases the screen.
  if (!showing && now_ - holdSince_ >= kAdHoldSeconds) holdSince_ = -1.0f;
}

void GameOverFlow::Collect() {
  // A score below 100 earns no coin, so the flight is skipped and the restart follows at once.
  if (CoinsFor(score_) <= 0) {
    RestartOnce();
    return;
  }
  collectStart_ = now_;
  coin_.visible = true;
}

void GameOverFlow::MoveCoins(float deltaSeconds) {
  MoveCoin(coin_, deltaSeconds, false);
  if (bonusApplies() && now_ - collectStart_ >= kBonusDelaySeconds) {
    // Without this test a landed bonus coin would be made visible again on the next frame.
    if (!bonus_.arrived) bonus_.visible = true;
    MoveCoin(bonus_, deltaSeconds, true);
  }
  const bool allLanded = coin_.arrived && (!bonusApplies() || bonus_.arrived);
  const float lastLanding = std::max(coin_.landedAt, bonusApplies() ? bonus_.landedAt : 0.0f);
  if (allLanded && now_ > lastLanding + kRestartDelaySeconds) RestartOnce();
}

void GameOverFlow::MoveCoin(Coin& coin, float deltaSeconds, bool bonus) {
  if (coin.arrived) return;
  const glm::vec2 toTarget = target_ - coin.position;
  if (glm::dot(toTarget, toTarget) <= kArriveDistance * kArriveDistance) {
    coin.arrived = true;
    coin.visible = false;
    coin.landedAt = now_;
    // The score goes in the first argument for the main coin and in the second for the bonus coin.
    // The `arrived` flag set above keeps either from paying twice.
    if (actions_.pay) bonus ? actions_.pay(0, score_) : actions_.pay(score_, 0);
    if (actions_.coinLanded) actions_.coinLanded();
    return;
  }
  // The coin covers a share of what is left, so it slows as it nears: a 0.02 s frame moves it a
  // tenth of the way. The cap at 1 stops a long frame from overshooting.
  coin.position += toTarget * std::min(1.0f, deltaSeconds * kCoinSpeed);
  coin.scale += kCoinGrowth * deltaSeconds * growth_;
  // `growth_` is shared, so the first coin to pass the limit makes both shrink.
  if (coin.scale > kCoinMaxScale) growth_ = -1.0f;
  if (coin.scale < 1.0f) coin.scale = 1.0f;
}

void GameOverFlow::RestartOnce() {
  // MoveCoins gets here on every frame once the delay is over, so the flag keeps the restart to
  // one call.
  if (restarted_) return;
  restarted_ = true;
  if (actions_.restart) actions_.restart();
}

}  // namespace marivex
