#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/graphic.h"
#include "ui/game_over_flow.h"
#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
}
class ItemCurrency;
class PlayerController;

// Shown when the ball dies: the score, the best score and the coins earned; a revive by rewarded
// advertisement while the ball has lives and the 15-second ring runs; otherwise the coins fly
// into the counter and the run restarts through the loading screen, sometimes followed by an
// interstitial.
class PanelGameOver : public IScreen {
 public:
  static constexpr int32_t countdown = 15;  // whole seconds of the revive countdown
  static constexpr float kReviveFontSize = 50.0f;
  static constexpr float kRingSpin = -90.0f;  // degrees per second of the ring's decoration
  static constexpr float kRingWarnShare = 1.0f / 3.0f;  // the ring turns red below this fill
  static constexpr int kDefaultResurrection = 1;        // the built-in value of the parameter

  explicit PanelGameOver(const ScreenServices& services);
  ~PanelGameOver() override;

  void Init(ui::UiObject& root) override;
  void Show() override;
  void Hide() override;
  void Update(float deltaTime) override;

  void InitTexts();
  void OnRestartClick();
  void OnReviveClick();
  void ReStart();
  void ShowRevive(const std::string& tip, float size);

  const GameOverFlow& flow() const { return flow_; }
  ui::Button* reviveAdsButton = nullptr;
  ui::Button* restartButton = nullptr;

 private:
  void Bind(ui::UiObject& object);
  void ApplyCoins();
  void ReviveAdsCB();
  void ShowRestartInterstitial();
  void Event(std::string_view name, std::string_view type) const;

  const ScreenServices& services_;
  ui::Text* scoreText = nullptr;
  ui::Text* bestScoreText = nullptr;
  ui::Text* currencyNumText = nullptr;
  ui::Text* lifeText = nullptr;
  ui::Image* secondImage = nullptr;
  ui::UiObject* secondAnim = nullptr;
  ui::Text* startBtnText = nullptr;
  ui::Text* reviveText = nullptr;
  ui::Text* tipText = nullptr;
  ui::Text* scoreTipText = nullptr;
  ui::UiObject* moneyTransform = nullptr;
  ItemCurrency* moneyItem = nullptr;
  ui::UiObject* currencyGO = nullptr;
  ui::UiObject* bonusGO = nullptr;
  ui::UiObject* currencyPoint = nullptr;
  ui::Color ringColor{1.0f};
  PlayerController* player = nullptr;
  GameOverFlow flow_;
};

}  // namespace marivex
