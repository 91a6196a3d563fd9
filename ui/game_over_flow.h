#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace marivex {

// The rules of the game-over screen, apart from its widgets: the 15-second revive countdown,
// the collection of the coins with the two flying coins, the revive by advertisement and the
// restart. Time is the screen's own clock, advanced by Update with the frame time.
//
// The revive advertisement holds the screen: from the request until its outcome (or 3 s when no
// advertisement opened) the countdown, the automatic collection and the restart button wait, and
// a "watched" that arrives after the screen was left or after the coins were collected revives
// nothing, so a run is never both revived and paid.
class GameOverFlow {
 public:
  static constexpr float kCountdownSeconds = 15.0f;
  static constexpr float kAutoCollectSeconds = 1.0f;   // after showing, when no life is left
  static constexpr float kBonusDelaySeconds = 0.2f;    // after the collection started
  static constexpr float kRestartDelaySeconds = 1.0f;  // after the last coin landed
  static constexpr float kAdHoldSeconds = 3.0f;        // when no advertisement opened
  static constexpr float kCoinSpeed = 5.0f;            // share of the distance per second
  static constexpr float kCoinGrowth = 5.0f;           // scale per second
  static constexpr float kCoinMaxScale = 2.0f;
  static constexpr float kArriveDistance = 8.0f;  // reference units from the counter

  struct Actions {
    std::function<void(int32_t score, int32_t secondScore)> pay;  // coins for both scores
    std::function<void()> restart;
    std::function<void()> revive;
    std::function<void()> coinLanded;  // the counter shows the new coins
    std::function<bool()> adShowing;   // an advertisement is on screen now
  };

  struct Coin {
    glm::vec2 position{0.0f};  // canvas units
    float scale = 1.0f;
    bool visible = false;
    bool arrived = false;
    float landedAt = 0.0f;
  };

  explicit GameOverFlow(Actions actions) : actions_(std::move(actions)) {}

  // The ball died with `score` points and `lives` lives left; the coins fly from `coinStart`
  // to `coinTarget` (canvas positions).
  void Show(int32_t score, int32_t lives, glm::vec2 coinStart, glm::vec2 coinTarget);
  void Leave() { current_ = false; }
  void Update(float deltaSeconds);

  void TapRestart();
  // True when a revive advertisement may be requested now; the caller then shows it and reports
  // its outcome. Requesting holds the screen.
  bool CanRevive(bool adReady) const;
  void ReviveRequested();
  void ReviveWatched();
  void ReviveNotWatched();

  static int32_t CoinsFor(int32_t score);  // whole coins, 100 points each
  // Whether the restart numbered `restartCount` is followed by an interstitial when one is
  // ready: every `every` restarts; `every` of 0 or below means never.
  static bool InterstitialDue(int32_t restartCount, int32_t every);

  float ringFill() const { return ringFill_; }
  bool ringAnimating() const { return lives_ > 0; }
  bool collecting() const { return collectStart_ >= 0; }
  bool restarted() const { return restarted_; }
  bool holding() const { return holdSince_ >= 0; }
  bool bonusPaid() const { return bonusApplies() && bonus_.arrived; }
  bool bonusApplies() const { return lives_ <= 1; }
  const Coin& coin() const { return coin_; }
  const Coin& bonus() const { return bonus_; }
  float now() const { return now_; }
  int32_t score() const { return score_; }
  int32_t lives() const { return lives_; }

 private:
  void Collect();
  void MoveCoins(float deltaSeconds);
  void MoveCoin(Coin& coin, float deltaSeconds, bool bonus);
  void RestartOnce();
  void UpdateHold();

  Actions actions_;
  int32_t score_ = 0;
  int32_t lives_ = 0;
  glm::vec2 start_{0.0f};
  glm::vec2 target_{0.0f};
  float now_ = 0.0f;
  float ringFill_ = 0.0f;
  float collectStart_ = -1.0f;
  float holdSince_ = -1.0f;
  float growth_ = 1.0f;  // +1 while the flying coins grow, -1 once they shrink
  Coin coin_;
  Coin bonus_;
  bool restarted_ = false;
  bool current_ = false;
};

}  // namespace marivex
