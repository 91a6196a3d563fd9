#include "ui/screens/panel_game_over.h"

#include "ads/analytics_events.h"
#include "ads/statistics_manager.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/game_controller.h"
#include "run/player_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/ad_playback.h"
#include "ui/item_currency.h"
#include "ui/online/rank_screens.h"
#include "ui/sprite_manager.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
constexpr glm::ivec2 kTallScreen{1125, 2436};               // pixels
const ui::Color kRingWarnColor{0.91f, 0.31f, 0.29f, 1.0f};  // the kerb red

// Canvas y grows upward, so positive units lower the object: y = -400 moved by 130 becomes -530.
// The shift is relative, and a second call would add to the first.
void MoveDown(ui::UiObject& object, float units) {
  object.SetAnchoredPosition(object.anchoredPosition() - glm::vec2(0.0f, units));
}
}  // namespace

// The actions capture this and look up moneyItem and player when they are called. Both are null
// until Init, so the flow must not fire them before that.
PanelGameOver::PanelGameOver(const ScreenServices& services)
    : services_(services),
      flow_(GameOverFlow::Actions{[this](int32_t score, int32_t second) {
                                    services_.host->progress().AddMoneyByScore(score, second);
                                  },
                                  [this] { ReStart(); }, [this] { ReviveAdsCB(); },
                                  [this] { moneyItem->OnMoneyChanged(); },
                                  [this] { return services_.ads && services_.ads->IsShowing(); }}) {
}

PanelGameOver::~PanelGameOver() = default;

void PanelGameOver::Bind(ui::UiObject& object) {
  ui::UiObject& top = UIUtils::Object(object, "Panel_Top");
  ui::UiObject& score = UIUtils::Object(top, "Panel_Score");
  scoreText = &UIUtils::Widget<ui::Text>(score, "Text_Score");
  bestScoreText = &UIUtils::Widget<ui::Text>(score, "Text_BestScore");
  scoreTipText = &UIUtils::Widget<ui::Text>(score, "Text_ScoreTip");
  currencyGO = &UIUtils::Widget<ui::Image>(score, "Image_Currency").object();
  bonusGO = &UIUtils::Widget<ui::Image>(score, "Image_BonusCurrency").object();
  currencyPoint = &UIUtils::Object(score, "CurrencyPoint");
  currencyNumText = &UIUtils::Widget<ui::Text>(top, "Panel_ShowCurrency/Text_CurrencyNum");
  moneyTransform = &UIUtils::Object(top, "Panel_Currency");
  reviveAdsButton = &UIUtils::Widget<ui::Button>(object, "Button_Ads");
  UIUtils::Widget<ui::Image>(object, "Button_Ads");
  ui::UiObject& ads = reviveAdsButton->object();
  lifeText = &UIUtils::Widget<ui::Text>(ads, "Text_Life");
  secondImage = &UIUtils::Widget<ui::Image>(ads, "Image_Sencond");
  secondAnim = &UIUtils::Object(ads, "Animator_Sencond");
  tipText = &UIUtils::Widget<ui::Text>(ads, "Text_Tip");
  reviveText = &UIUtils::Widget<ui::Text>(ads, "Text_Revive");
  restartButton = &UIUtils::Widget<ui::Button>(object, "Panel_Botton");
  startBtnText = &UIUtils::Widget<ui::Text>(object, "Panel_Botton/Text_BottonTip");
}

void PanelGameOver::Init(ui::UiObject& object) {
  Bind(object);
  moneyItem = &UIManager::Instance()->loadItem<ItemCurrency>(*moneyTransform, "Item_Currency",
                                                             nullptr, services_.host->progress());
  moneyItem->isDelayChange = true;
  UIUtils::Object(*moneyItem->GetRoot(), "Image");
  ringColor = secondImage->color;
  player = &services_.host->world().player();
  InitTexts();
  reviveAdsButton->onClick.Add([this] { OnReviveClick(); });
  restartButton->onClick.Add([this] { OnRestartClick(); });
  if (RankScreens* rank = RankScreens::Instance()) rank->AttachGameOver(object);
  const ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  // The card hangs from the top and the revive button from the bottom, so the band between
  // them (where the rank lines go) holds at every height; these moves make room for a notch.
  if (glm::ivec2(canvas.screenSize()) == kTallScreen) {
    MoveDown(UIUtils::Object(object, "Panel_Top/Panel_Score"), 100.0f);
    MoveDown(UIUtils::Object(object, "Panel_Top/Panel_ShowCurrency"), 100.0f);
  } else {
    MoveDown(reviveAdsButton->object(), 130.0f);
    MoveDown(restartButton->object(), 150.0f);
  }
}

// Called again from Show because score, best score and lives differ from one death to the next. It
// reads player, which must be set first.
void PanelGameOver::InitTexts() {
  GameInfoController& progress = services_.host->progress();
  scoreTipText->SetText(StrData::GetStr(STR::SCORE));
  tipText->SetText(StrData::GetStr(STR::REVIVE) + "?");
  currencyNumText->SetText(std::to_string(GameOverFlow::CoinsFor(player->score)));
  scoreText->SetText(std::to_string(player->score));
  bestScoreText->SetText(StrData::GetStr(STR::BEST) + ":" + std::to_string(progress.bestScore));
  lifeText->SetText(std::to_string(player->life));
  startBtnText->SetText(StrData::GetStr(STR::TAPTOSTART));
  tipText->SetText(StrData::GetStr(STR::REVIVETIP));
  ShowRevive(StrData::GetStr(STR::REVIVE), kReviveFontSize);
}

void PanelGameOver::ShowRevive(const std::string& tip, float size) {
  reviveText->SetText(tip);
  reviveText->fontSize = size;
}

void PanelGameOver::Show() {
  player = &services_.host->world().player();
  moneyItem->money = services_.host->progress().money;
  moneyItem->Show();
  InitTexts();
  ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  canvas.Layout();
  const glm::vec2 start = currencyPoint->canvasPosition();
  const glm::vec2 target = UIUtils::Object(*moneyItem->GetRoot(), "Image").canvasPosition();
  flow_.Show(player->score, player->life, start, target);
  secondAnim->SetActive(flow_.ringAnimating());
  // With no life left the revive button only shows what was lost.
  ui::Image& reviveLook = *reviveAdsButton->object().Get<ui::Image>();
  if (flow_.ringAnimating()) {
    SpriteManager::ImageToNormal(reviveLook);
  } else {
    SpriteManager::ImageToGray(reviveLook);
  }
  secondAnim->SetRotation(0.0f);
  ApplyCoins();
  if (RankScreens* rank = RankScreens::Instance()) {
    rank->GameOverShown(services_.host->progress().bestScore);
  }
}

void PanelGameOver::Hide() {
  flow_.Leave();
}

void PanelGameOver::Update(float deltaTime) {
  // This call can run the restart or revive action, which switches panels in the middle of the
  // update; hence the check that follows.
  flow_.Update(deltaTime);
  if (UIManager::Instance()->currentScreen() != this) return;  // the restart left this screen
  ApplyCoins();
  if (secondAnim->activeSelf()) {
    // At -90 degrees per second a 0.1 s frame turns the decoration by -9 degrees, a full turn
    // taking 4 s.
    secondAnim->SetRotation(secondAnim->rect().rotation + kRingSpin * deltaTime);
  }
}

void PanelGameOver::ApplyCoins() {
  secondImage->fillAmount = flow_.ringFill();
  // The comparison is strict: a fill of 0.30 shows red, while exactly one third keeps the normal
  // colour.
  secondImage->color = flow_.ringFill() < kRingWarnShare ? kRingWarnColor : ringColor;
  const GameOverFlow::Coin* coins[] = {&flow_.coin(), &flow_.bonus()};
  ui::UiObject* objects[] = {currencyGO, bonusGO};
  for (int i = 0; i < 2; ++i) {
    objects[i]->SetActive(coins[i]->visible);
    objects[i]->SetCanvasPosition(coins[i]->position);
    objects[i]->SetLocalScale(glm::vec2(coins[i]->scale));
  }
}

void PanelGameOver::OnRestartClick() {
  // The restart itself happens later or at once as the flow decides, through its action that calls
  // ReStart.
  flow_.TapRestart();
}

void PanelGameOver::Event(std::string_view name, std::string_view type) const {
  if (!services_.statistics) return;
  services_.statistics->OnEvent(name, {{analytics::kType, std::string(type)}});
}

void PanelGameOver::OnReviveClick() {
  AdPlayback* ads = services_.ads;
  // A null ads counts as no advertisement available. The call to ads->Show below relies on
  // CanRevive refusing in that case.
  if (!flow_.CanRevive(ads && ads->CanShow(AdPlayback::Kind::RewardAd))) return;
  Event(analytics::kShowAD, analytics::kAdRevive);
  // Told to the flow before Show, so a callback that arrives during the call already finds the
  // request registered. A finished advertisement leads to ReviveWatched; skipping and failing both
  // lead to ReviveNotWatched.
  flow_.ReviveRequested();
  ads->Show(
      [this] {
        Event(analytics::kFinishAD, analytics::kAdRevive);
        flow_.ReviveWatched();
      },
      [this] {
        Event(analytics::kSkipAD, analytics::kAdRevive);
        flow_.ReviveNotWatched();
      },
      [this] {
        Event(analytics::kFailAD, analytics::kAdRevive);
        flow_.ReviveNotWatched();
      },
      AdPlayback::Kind::RewardAd);
}

// Continues the run with the same ball and goes straight to the game panel, without Restart or the
// loading screen.
void PanelGameOver::ReviveAdsCB() {
  player->Resurrection();
  UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME);
}

void PanelGameOver::ReStart() {
  if (services_.statistics) services_.statistics->OnEvent(analytics::kReStart);
  // ShowRestartInterstitial still reads player after this call and the panel switch, so the old
  // ball has to outlive both.
  services_.host->world().controller().Restart();
  UIManager::Instance()->ShowPanel(UIConst::PANEL_LOADING);
  ShowRestartInterstitial();
  services_.host->progress().UpdateReStartTimes();
}

void PanelGameOver::ShowRestartInterstitial() {
  const int32_t restarts = player->resetStartTimes;
  const int32_t every = services_.Param("Resurrection", kDefaultResurrection);
  AdPlayback* ads = services_.ads;
  // The null test stands before CanShow and protects it through short-circuiting.
  if (!GameOverFlow::InterstitialDue(restarts, every) || !ads ||
      !ads->CanShow(AdPlayback::Kind::Interstitial)) {
    return;
  }
  // The skip and failure handlers are empty because the restart is already under way and does not
  // depend on the outcome.
  ads->Show([this] { Event(analytics::kFinishAD, analytics::kAdReStart); }, {}, {},
            AdPlayback::Kind::Interstitial);
  Event(analytics::kShowAD, analytics::kAdReStart);
}

}  // namespace marivex
