#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/ui/graphic.h"
#include "ui/hud_logic.h"
#include "ui/iscreen.h"
#include "ui/screen_services.h"
#include "ui/tutorial_guide.h"

namespace marivex {

namespace ui {
class Button;
}
class ItemCurrency;
class ObstacleScripts;
struct ObstacleTriple;
class PlayerController;
class World;

// The screen of the run scene, with two faces on one tree: the home face before a run (logo,
// tap-to-start area, help, privacy policy, coin counter) and the playing face during it (the
// ball's number, the score, the milestone bar with the crown at the best score, rising tips and
// plus-number lines). It also drives the first-run tutorial's stops.
class PanelGame : public IScreen {
 public:
  static constexpr float kTipY = -350.0f;        // screen units, the short tips
  static constexpr float kNumberTipY = -450.0f;  // screen units, the ball's new number
  static constexpr float kNumberTipSize = 125.0f;
  static constexpr float kGuideTip2Below = 110.0f;  // reference units under the first text
  static constexpr float kGuideTipGap = 16.0f;   // reference units kept around the tutorial's text
  static constexpr float kBreathSeconds = 1.2f;  // one breath of the tap-to-start hint
  static constexpr float kBreathScale = 0.06f;   // of its size, at the deepest breath
  static constexpr float kPi = 3.14159265f;

  explicit PanelGame(const ScreenServices& services) : services_(services) {}
  ~PanelGame() override;

  void Init(ui::UiObject& root) override;
  void Show() override;
  void Hide() override;
  void ShowPopupBefore() override;
  void HidePopupAfter() override;
  void Update(float deltaTime) override;

  // Ball events.
  void UpdateScore(int32_t score);
  void SetNum(int32_t num);
  void GetCombo(int32_t combo);
  void GetReward();
  void PlayerDead();
  void GetScore(int32_t score, int32_t coefficient);
  void ArrivePauseCP();

  void ShowTip(std::string_view tip, float size, float posY);
  void UpdateBar();
  void UpdateGuideStatus();

  bool playingFace() const;
  bool homeFace() const;
  const TutorialGuide& guide() const { return guide_; }
  // The buttons a player (or the autopilot) presses.
  ui::Button* startButton = nullptr;
  ui::Button* guidePlayButton = nullptr;
  ui::Button* helpButton = nullptr;
  ui::Button* panel_Help = nullptr;
  ui::Button* userAgreementButton = nullptr;
  ui::UiObject* panel_Guide = nullptr;

 private:
  struct GuideObstacle {
    ui::UiObject* root = nullptr;
    ui::UiObject* rightTip = nullptr;
    ui::UiObject* wrongTip = nullptr;
    ui::Text* combo = nullptr;
    ui::Text* score = nullptr;
  };

  void Bind(ui::UiObject& object);
  void InitTexts();
  void InitEvents();
  void ShowHomeFace();
  void ShowPlayingFace();
  void OnStart();
  void OnGuideTap();
  void AttachBall();
  void DetachBall();
  void UpdateScoreTip(float deltaTime);
  void SetGuideObstacle(GuideObstacle& overlay, const ObstacleScripts& obs, int32_t optimumNum);
  // Where the stop's overlays and texts stand, for the screen's size now.
  void PlaceGuideLayer();
  void PlaceGuideObstacle(GuideObstacle& overlay, const ObstacleScripts& obs);
  void PlaceGuideTexts();
  glm::vec2 CanvasPointOf(glm::vec3 worldPoint) const;
  void ApplyTip();
  void PlaySound(int32_t type) const;
  World& world() const;
  float now() const;
  bool RunStartedInThisWorld() const;

  const ScreenServices& services_;
  ui::Image* panel = nullptr;
  ui::UiObject* panel_PlayeTop = nullptr;
  ui::UiObject* panel_PlayeBotton = nullptr;
  ui::UiObject* panel_ReadyTop = nullptr;
  ui::UiObject* panel_ReadyLeft = nullptr;
  ui::UiObject* panel_ReadyBotton = nullptr;
  ui::Image* helpPicture = nullptr;
  ui::Image* logoImage = nullptr;
  ui::Text* numberText = nullptr;
  ui::Text* bigScoreText = nullptr;
  ui::Text* scoreText = nullptr;
  ui::Text* tagscoreText = nullptr;
  ui::Text* tipText = nullptr;
  ui::Image* bar = nullptr;
  ui::UiObject* crownLine = nullptr;
  ui::Text* guideTipText = nullptr;
  ui::Text* guideTip2Text = nullptr;
  std::array<GuideObstacle, 3> guideObstacles{};
  ui::Text* btnTipText = nullptr;
  ui::Text* btnTip2Text = nullptr;
  ui::Text* mantra8Text = nullptr;
  ui::Text* scoreTipText = nullptr;
  ui::UiObject* logoEN = nullptr;
  ui::UiObject* logoCN = nullptr;
  ui::UiObject* eftComboPoint = nullptr;
  ItemCurrency* moneyItem = nullptr;

  std::string comboText_, milestoneText_, recordText_, bonusText_;
  std::string tipBuffer_;
  HudTip tip_;
  ScoreLines scoreLines_;
  MilestoneBar bar_;
  TutorialGuide guide_;
  ObstacleTriple* guideRow_ = nullptr;  // the row the tutorial layer points at
  glm::vec2 guideScreen_{0.0f};         // the screen's pixels when the layer was placed
  ui::Color panelColor{0.0f, 0.0f, 0.0f, 1.0f};
  float uiScaleFix = 1.0f;
  float hintTime_ = 0.0f;  // seconds the tap-to-start hint has breathed
  int startedWorld_ = -1;  // the world load in which the start area was last tapped
  PlayerController* player = nullptr;
  int attachedWorld_ = -1;  // the world load whose ball the handlers are on
  Event<int32_t>::Id updateScoreId_ = 0, changeNumId_ = 0, comboId_ = 0;
  Event<>::Id rewardId_ = 0, deadId_ = 0, pauseId_ = 0;
  Event<int32_t, int32_t>::Id getScoreId_ = 0;
};

}  // namespace marivex
