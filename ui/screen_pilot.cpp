#include "ui/screen_pilot.h"

#include <algorithm>

#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "run/autopilot.h"
#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/ad_card_view.h"
#include "ui/ad_playback.h"
#include "ui/game_screens.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {

ScreenPilot::ScreenPilot(RunHost& host, GameScreens& screens, Autopilot& autopilot, AdPlayback* ads,
                         int maxRevives, float maxRunSeconds)
    : host_(host),
      screens_(screens),
      autopilot_(autopilot),
      ads_(ads),
      maxRevives_(maxRevives),
      maxRunSeconds_(maxRunSeconds) {
  worldLoadedId_ = host_.WorldLoaded.Add([this] { worldChanged_ = true; });
  coinsId_ = host_.progress().AddMoneyEvent.Add([this](int32_t coins) { OnCoinsAdded(coins); });
  OnWorldLoaded();
}

ScreenPilot::~ScreenPilot() {
  host_.WorldLoaded.Remove(worldLoadedId_);
  host_.progress().AddMoneyEvent.Remove(coinsId_);
}

// Only the game-over screen pays a run; coins paid on the home face in the middle of a run (the
// support prompt can open there after a revive) are not the run's. The bonus coin flies after
// the run's coin and lands second, so a payment made once the bonus has landed is the bonus.
void ScreenPilot::OnCoinsAdded(int32_t coins) {
  UIManager& manager = screens_.manager();
  IScreen* current = manager.currentScreen();
  if (!inGameOver_ || current != manager.ScreenOf(UIConst::PANEL_GAMEOVER)) return;
  figures_.coinsPaid += coins;
  if (static_cast<PanelGameOver*>(current)->flow().bonus().arrived) figures_.coinsBonus += coins;
}

void ScreenPilot::OnWorldLoaded() {
  figures_ = Figures{};
  inGameOver_ = false;
  reviveAsked_ = false;
  restartTapped_ = false;
  World& world = host_.world();
  figures_.tutorial = world.controller().isGuide == "True";
  PlayerController& ball = world.player();
  ball.GetComboEvent.Add(
      [this](int32_t combo) { figures_.bestCombo = std::max(figures_.bestCombo, combo); });
  ball.TriggerRewardEvent.Add([this] { ++figures_.bonusSequences; });
  ball.ChangeNumEvent.Add([this, &world](int32_t) {
    if (!world.controller().isPause) ++figures_.numberChanges;
  });
  ball.ChangeSpeedEvent.Add([this](int32_t) { ++figures_.speedBoosts; });
  ball.PlayerDeadEvent.Add([this, &world] {
    ++figures_.deaths;
    PlayerController& dead = world.player();
    figures_.score = dead.score;
    figures_.reviveScore = dead.reviveScore;
    figures_.livesLeft = dead.life;
    figures_.rows = dead.curSeriesNum;
    figures_.simSeconds = world.controller().time;
    inGameOver_ = true;
    reviveAsked_ = false;
    reviveRefused_ = false;
    restartTapped_ = false;
  });
}

void ScreenPilot::Frame(float seconds) {
  Decide();
  host_.Frame(seconds);
  const bool showing = ads_ && ads_->IsShowing();
  if (showing && !adWasShowing_) ++adsShown_;
  if (showing && !adWasShowing_ && !reviveAsked_ && inGameOver_) ++figures_.interstitials;
  adWasShowing_ = showing;
  if (worldChanged_) {
    worldChanged_ = false;
    if (inGameOver_) RunFinished.Invoke(figures_);
    OnWorldLoaded();
  }
}

bool ScreenPilot::LiftFinger() {
  PointerInput& pointer = host_.input();
  // A finger already up costs no frame, and the caller may go on.
  if (!pointer.held) return false;
  pointer.held = false;
  pointer.released = true;
  releaseNext_ = false;
  return true;
}

bool ScreenPilot::Tap(const ui::UiObject& object) {
  screens_.manager().canvas().Layout();
  return TapAt(object, object.LocalRect().center());
}

bool ScreenPilot::TapBackdrop(const ui::UiObject& backdrop) {
  constexpr float kInset = 20.0f;  // units in from the corner
  screens_.manager().canvas().Layout();
  return TapAt(backdrop, backdrop.LocalRect().min + glm::vec2(kInset));
}

bool ScreenPilot::TapAt(const ui::UiObject& object, glm::vec2 local) {
  // A finger still down from steering comes up first; the tap follows next frame.
  if (LiftFinger()) return false;
  ui::UiCanvas& canvas = screens_.manager().canvas();
  const glm::vec2 point = object.TransformPoint(local);
  const glm::vec2 screen = canvas.CanvasToScreen(point);
  PointerInput& pointer = host_.input();
  pointer.x = screen.x;
  pointer.y = screen.y;
  pointer.held = pointer.pressed = true;
  releaseNext_ = true;
  return true;
}

void ScreenPilot::Decide() {
  if (releaseNext_ && LiftFinger()) return;
  if (AdCardView* card = screens_.adCard(); card && card->showing()) {
    // Interstitials are passed at once; rewarded videos are watched to the end.
    if (!card->rewarded() || card->countdownEnded()) Tap(card->closeButton->object());
    return;
  }
  if (ads_ && ads_->IsShowing()) return;  // the advertisement has the screen
  UIManager& manager = screens_.manager();
  IScreen* current = manager.currentScreen();
  if (reviveAsked_ && current == manager.ScreenOf(UIConst::PANEL_GAME)) {
    reviveAsked_ = false;
    ++figures_.revives;
    ++figures_.adsWatched;
  }
  if (errands_) {
    if (errands_()) return;
  } else if (manager.PopupOpen()) {
    // An announcement on the home face: this pilot does not shop. Closing it takes no frame of
    // its own, so a seed plays the same runs whatever the folder has to announce.
    manager.HidePopup();
  }
  if (current == manager.ScreenOf(UIConst::PANEL_GAME)) {
    OnGame(*static_cast<PanelGame*>(current));
  } else if (current == manager.ScreenOf(UIConst::PANEL_GAMEOVER)) {
    OnGameOver(*static_cast<PanelGameOver*>(current));
  }
}

void ScreenPilot::OnGame(PanelGame& game) {
  World& world = host_.world();
  if (game.panel_Guide->activeInHierarchy()) {
    // Counts a stop when the layer appears, so several frames or pages of one stop add only one.
    if (!guideWasShown_) ++tutorialStops_;
    guideWasShown_ = true;
    if (game.guide().tapLockLeft(host_.loop().clock().time) <= 0.0f) Tap(*game.panel_Guide);
    return;
  }
  guideWasShown_ = false;
  if (game.startButton->object().activeInHierarchy()) {
    Tap(game.startButton->object());
    return;
  }
  if (world.controller().isPause) return;
  if (endRequested_ || world.controller().time >= maxRunSeconds_) {
    endRequested_ = false;
    figures_.timedOut = true;
    PlayerController& ball = world.player();
    // Spare lives are cut to one before the death, and timedOut keeps OnGameOver from asking for a
    // revive.
    ball.life = std::min(ball.life, 1);
    ball.Dead(ball.curSeriesNum);
    return;
  }
  autopilot_.Steer();
}

void ScreenPilot::OnGameOver(PanelGameOver& over) {
  const GameOverFlow& flow = over.flow();
  if (flow.holding() || flow.collecting() || flow.restarted()) return;
  if (reviveAsked_) {
    // Still here after the advertisement: it was skipped or failed; no second try this death.
    reviveAsked_ = false;
    ++figures_.adsSkipped;
    reviveRefused_ = true;
  }
  const bool adReady = ads_ && ads_->CanShow(AdPlayback::Kind::RewardAd);
  // With maxRevives_ at 1, the first death may ask for a revive and the next goes to the restart.
  if (!figures_.timedOut && !reviveRefused_ && figures_.revives < maxRevives_ &&
      flow.CanRevive(adReady)) {
    // Stays false if the finger had to come up first, so the same choice is made again next frame.
    reviveAsked_ = Tap(over.reviveAdsButton->object());
    return;
  }
  if (!restartTapped_) restartTapped_ = Tap(over.restartButton->object());
}

}  // namespace marivex
