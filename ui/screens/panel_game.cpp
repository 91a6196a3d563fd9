#include "ui/screens/panel_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/analytics_events.h"
#include "ads/statistics_manager.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/game_controller.h"
#include "run/game_sound.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/run_host.h"
#include "run/world.h"
#include "ui/economy/economy_screens.h"
#include "ui/item_currency.h"
#include "ui/online/rank_screens.h"
#include "ui/screen_point.h"
#include "ui/sprite_manager.h"
#include "ui/top_panel_effect.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
// Set to "False" in the store when the tutorial reaches its last page.
constexpr const char* kIsGuideKey = "IsGuide";
constexpr glm::ivec2 kTallScreen{1125,
                                 2436};  // pixels: the notched phone the layout makes room for

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, since an empty one is found at
  // every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

void MoveDown(ui::UiObject& object, float units) {
  // The UI's y axis points up, so moving down subtracts.
  object.SetAnchoredPosition(object.anchoredPosition() - glm::vec2(0.0f, units));
}

bool IsTallScreen(const ui::UiCanvas& canvas) {
  return glm::ivec2(canvas.screenSize()) == kTallScreen;
}

// The middle of an obstacle's top face, in the world.
glm::vec3 ObstacleTop(const ObstacleScripts& obs) {
  const Node& root = obs.node();
  const Node* body = root.Find("Welter");
  const float halfHeight = body ? body->lossyScale().y * 0.5f : 0.0f;
  return root.position() + root.up() * halfHeight;
}
}  // namespace

PanelGame::~PanelGame() {
  DetachBall();
}

World& PanelGame::world() const {
  return services_.host->world();
}
float PanelGame::now() const {
  return services_.host->loop().clock().time;
}

// If the run was started at load 3 and the count is still 3, this is the same run after a revive;
// at 4 the world is new and waits on the home face.
bool PanelGame::RunStartedInThisWorld() const {
  return startedWorld_ == services_.host->worldLoads();
}

// Must run before anything else touches the parts. The start area and the tutorial layer are each
// looked up twice, as an object to show or hide and as a button to tap.
void PanelGame::Bind(ui::UiObject& object) {
  panel = &UIUtils::Widget<ui::Image>(object, "Panel");
  panel_PlayeTop = &UIUtils::Object(object, "Panel_PlayeTop");
  panel_PlayeBotton = &UIUtils::Object(object, "Panel_PlayeBotton");
  panel_ReadyTop = &UIUtils::Object(object, "Panel_ReadyTop");
  panel_ReadyLeft = &UIUtils::Object(object, "Panel_ReadyLeft");
  panel_ReadyBotton = &UIUtils::Object(object, "Panel_ReadyBotton");
  panel_Guide = &UIUtils::Object(object, "Panel_Guide");
  panel_Help = &UIUtils::Widget<ui::Button>(object, "Panel_Help");
  helpPicture = &UIUtils::Widget<ui::Image>(object, "Panel_Help/Panel");
  userAgreementButton = &UIUtils::Widget<ui::Button>(object, "Panel_ReadyTop/Button_UserAgreement");
  helpButton = &UIUtils::Widget<ui::Button>(object, "Panel_ReadyLeft/Button_Help");
  logoImage = &UIUtils::Widget<ui::Image>(object, "Panel_ReadyTop/Image_Logo");
  numberText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeTop/Text_CurNum");
  bigScoreText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeTop/Text_BigCurScore");
  scoreText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeTop/Text_CurScore");
  tagscoreText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeTop/Text_TagScore");
  tipText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeTop/Text_Tip");
  bar = &UIUtils::Widget<ui::Image>(object, "Panel_PlayeTop/Image_BarFloor/Image_Bar");
  crownLine = &UIUtils::Widget<ui::Image>(object, "Panel_PlayeTop/Image_BarFloor2/Image_CrownLine")
                   .object();
  startButton = &UIUtils::Widget<ui::Button>(object, "Panel_ReadyBotton");
  guideTipText = &UIUtils::Widget<ui::Text>(object, "Panel_Guide/Text_Tip");
  guideTip2Text = &UIUtils::Widget<ui::Text>(object, "Panel_Guide/Text_Tip2");
  guidePlayButton = &UIUtils::Widget<ui::Button>(object, "Panel_Guide");
  const char* lanes[] = {"Panel_Guide/Panel_LeftObstacle", "Panel_Guide/Panel_MiddleObstacle",
                         "Panel_Guide/Panel_RightObstacle"};
  for (std::size_t i = 0; i < guideObstacles.size(); ++i) {
    // The three lanes use the same child names, so each lane's parts are looked up below its own
    // object.
    ui::UiObject& lane = UIUtils::Object(object, lanes[i]);
    guideObstacles[i] =
        GuideObstacle{&lane, &UIUtils::Widget<ui::Image>(lane, "Image_RightTip").object(),
                      &UIUtils::Widget<ui::Image>(lane, "Image_WrongTip").object(),
                      &UIUtils::Widget<ui::Text>(lane, "Text_Combo"),
                      &UIUtils::Widget<ui::Text>(lane, "Text_Score")};
  }
  btnTipText = &UIUtils::Widget<ui::Text>(object, "Panel_ReadyBotton/Text_BottonTip");
  btnTip2Text = &UIUtils::Widget<ui::Text>(object, "Panel_ReadyBotton/Text_BottonTip2");
  mantra8Text = &UIUtils::Widget<ui::Text>(object, "Panel_ReadyBotton/Text_Mantra8");
  scoreTipText = &UIUtils::Widget<ui::Text>(object, "Panel_PlayeBotton/Text_ScoreTip");
  logoEN = &UIUtils::Object(object, "Panel_ReadyTop/Image_Logo/Effect-UI-logo");
  logoCN = &UIUtils::Object(object, "Panel_ReadyTop/Image_Logo/Effect-UI-logo-CN");
  eftComboPoint = &UIUtils::Object(object, "Panel_PlayeTop/EftComboPoint");
}

void PanelGame::Init(ui::UiObject& object) {
  Bind(object);
  ui::UiObject& currency = UIUtils::Object(object, "Panel_ReadyTop/Panel_Currency");
  moneyItem = &UIManager::Instance()->loadItem<ItemCurrency>(currency, "Item_Currency", nullptr,
                                                             services_.host->progress());
  scoreLines_.SetStart(scoreTipText->object().localPosition().y);
  if (world().controller().isGuide == "True") guide_.Begin();
  panelColor = ui::Color(0.0f, 0.0f, 0.0f, 1.0f);
  panel->color = panelColor;
  if (services_.sprites) {
    logoImage->SetSprite(services_.sprites->GetLogo());
    helpPicture->SetSprite(services_.sprites->GetHelp());
  }
  InitTexts();
  InitEvents();
  if (EconomyScreens* economy = EconomyScreens::Instance()) economy->AttachHome(object);
  if (RankScreens* rank = RankScreens::Instance()) rank->AttachHome(object);
  if (TopPanelEffect* effects = UIManager::Instance()->mTopPanelEffect()) {
    effects->Prepare(UIConst::EFFECT_TAGSCORE, *bar->object().parent());
    effects->Prepare(UIConst::EFFECT_COMBO, *effects->GetRoot());
  }
  const ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  if (IsTallScreen(canvas)) {
    MoveDown(*panel_PlayeTop, 100.0f);
    MoveDown(currency, 40.0f);
  }
  uiScaleFix = canvas.scaleFactor();
}

void PanelGame::InitTexts() {
  tipText->SetText("");
  btnTipText->SetText(StrData::GetStr(STR::TAPTOSTART));
  btnTip2Text->SetText(StrData::GetStr(STR::TAPTOSTARTTIP));
  // The string holds a backslash and an n as two characters, which become a real line break here.
  mantra8Text->SetText(Replaced(StrData::GetStr(STR::MANTRA8), "\\n", "\n"));
}

void PanelGame::InitEvents() {
  userAgreementButton->onClick.Add([this] {
    if (services_.openUrl && !services_.privacyPolicyUrl.empty()) {
      services_.openUrl(services_.privacyPolicyUrl);
    }
  });
  helpButton->onClick.Add([this] {
    // The start hint is blank while the help is open and is set again when the help closes.
    btnTipText->SetText("");
    panel_Help->object().SetActive(true);
  });
  panel_Help->onClick.Add([this] {
    btnTipText->SetText(StrData::GetStr(STR::TAPTOSTART));
    panel_Help->object().SetActive(false);
    if (services_.statistics) services_.statistics->OnEvent(analytics::kClickHelp);
  });
  startButton->onClick.Add([this] { OnStart(); });
  guidePlayButton->onClick.Add([this] { OnGuideTap(); });
}

void PanelGame::OnStart() {
  ShowPlayingFace();
  // ShowPlayingFace leaves the start area alone, because after a revive it must stay over the
  // playing face. A real start therefore hides it here.
  panel_ReadyBotton->SetActive(false);
  startedWorld_ = services_.host->worldLoads();
  world().controller().GameStart();
  if (services_.statistics) services_.statistics->OnEvent(analytics::kStartGame);
}

void PanelGame::OnGuideTap() {
  // Ignored changes nothing, LastPage fills the layer anew and keeps it open, and Resume closes it
  // and lets the game roll on.
  switch (guide_.OnTap(now())) {
    case TutorialGuide::Tap::Ignored:
      return;
    case TutorialGuide::Tap::LastPage:
      UpdateGuideStatus();
      return;
    case TutorialGuide::Tap::Resume:
      panel_Guide->SetActive(false);
      world().controller().SetGamePause(false);
      return;
  }
}

void PanelGame::ShowHomeFace() {
  panel_ReadyTop->SetActive(true);
  panel_ReadyLeft->SetActive(true);
  panel_ReadyBotton->SetActive(true);
  panel_PlayeTop->SetActive(false);
  panel_PlayeBotton->SetActive(false);
}

void PanelGame::ShowPlayingFace() {
  panel_PlayeTop->SetActive(true);
  panel_PlayeBotton->SetActive(true);
  panel_ReadyTop->SetActive(false);
  panel_ReadyLeft->SetActive(false);
}

bool PanelGame::playingFace() const {
  return panel_PlayeTop->activeSelf();
}
bool PanelGame::homeFace() const {
  return panel_ReadyTop->activeSelf();
}

void PanelGame::Show() {
  // The tips of a run, looked up once per showing: a lookup asks the system language anew.
  comboText_ = StrData::GetStr(STR::COMBO);
  milestoneText_ = StrData::GetStr(STR::NEWMILESTONE);
  recordText_ = StrData::GetStr(STR::NEWRECORD);
  bonusText_ = StrData::GetStr(STR::BONUSBALL);
  // Reserved up front, so GetCombo can build its text during play without allocating as long as it
  // fits.
  tipBuffer_.reserve(HudTip::kTextRoom);
  // Must come before the number and the bar are filled, since both read from player.
  AttachBall();
  panel_Guide->SetActive(false);
  panel_Help->object().SetActive(false);
  if (RunStartedInThisWorld()) {
    // Back from a revive: the same run, held until the start area is tapped again.
    ShowPlayingFace();
    panel_ReadyBotton->SetActive(true);
    world().controller().SetGamePause(true);
  } else {
    ShowHomeFace();
    // Only a fresh run starts the bar from the best score and clears the tip and score line; a
    // revived run keeps what it had.
    bar_.StartRun(services_.host->progress().bestScore);
    tip_.Clear();
    scoreLines_.Show(0, 0);
  }
  moneyItem->GetRoot()->SetActive(true);
  moneyItem->Show();
  numberText->SetText(std::to_string(player->num));
  UpdateBar();
  ApplyTip();
  // Also the place where the logo effect is chosen, so it is called although no popup has closed.
  HidePopupAfter();
  if (EconomyScreens* economy = EconomyScreens::Instance())
    economy->HomeShown(!RunStartedInThisWorld());
}

void PanelGame::Hide() {
  // The ball's events must not reach this screen while another one is shown.
  DetachBall();
  moneyItem->Hide();
}

void PanelGame::ShowPopupBefore() {
  logoEN->SetActive(false);
}

void PanelGame::HidePopupAfter() {
  const bool english = StrData::GetSpriteLanguage() != 0;
  logoEN->SetActive(english);
  logoCN->SetActive(!english);
  // What the popup spent or earned shows at once, not at the next tick of the countdowns.
  if (EconomyScreens* economy = EconomyScreens::Instance()) economy->RefreshHomeButtons();
}

void PanelGame::AttachBall() {
  // Makes a second Show without a Hide harmless: each handler is attached once, never twice.
  DetachBall();
  player = &world().player();
  // DetachBall compares this count to know whether the ball it points to still exists.
  attachedWorld_ = services_.host->worldLoads();
  updateScoreId_ = player->UpdateScoreEvent.Add([this](int32_t score) { UpdateScore(score); });
  changeNumId_ = player->ChangeNumEvent.Add([this](int32_t num) { SetNum(num); });
  comboId_ = player->GetComboEvent.Add([this](int32_t combo) { GetCombo(combo); });
  rewardId_ = player->GetRewardEvent.Add([this] { GetReward(); });
  deadId_ = player->PlayerDeadEvent.Add([this] { PlayerDead(); });
  getScoreId_ = player->GetScoreEvent.Add(
      [this](int32_t score, int32_t coefficient) { GetScore(score, coefficient); });
  pauseId_ = world().obstacles().ArrivePauseCP.Add([this] { ArrivePauseCP(); });
  // The stop is held by the world's obstacles, so each new world has to be given the tutorial's
  // current one.
  world().obstacles().pausePassCPNum = guide_.pausePassCPNum();
}

void PanelGame::DetachBall() {
  if (!player) return;
  // The world may already be gone (a reload while this screen was current): its events went
  // with it.
  if (attachedWorld_ == services_.host->worldLoads()) {
    player->UpdateScoreEvent.Remove(updateScoreId_);
    player->ChangeNumEvent.Remove(changeNumId_);
    player->GetComboEvent.Remove(comboId_);
    player->GetRewardEvent.Remove(rewardId_);
    player->PlayerDeadEvent.Remove(deadId_);
    player->GetScoreEvent.Remove(getScoreId_);
    world().obstacles().ArrivePauseCP.Remove(pauseId_);
  }
  // Null means detached, which turns a further call, such as the destructor's after Hide, into a
  // no-op.
  player = nullptr;
}

void PanelGame::Update(float deltaTime) {
  // The window may have been resized: the tips, the plus-number lines and the tutorial layer
  // follow its width.
  const ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  uiScaleFix = canvas.scaleFactor();
  if (panel_Guide->activeSelf() && canvas.screenSize() != guideScreen_) PlaceGuideLayer();
  if (panelColor.a > 0.0f) {
    panelColor.a = std::max(0.0f, panelColor.a - deltaTime);
    panel->color = panelColor;
    panel->object().SetActive(panelColor.a > 0.0f);
  }
  tip_.Update(deltaTime);
  ApplyTip();
  UpdateScoreTip(deltaTime);
  if (btnTipText->object().activeInHierarchy() && !UIManager::Instance()->PopupOpen()) {
    // The tap-to-start hint breathes while the home face waits; it holds its breath under a
    // popup, so the face below the popup stays still.
    hintTime_ += deltaTime;
    const float breath = 0.5f - 0.5f * std::cos(2.0f * kPi * hintTime_ / kBreathSeconds);
    btnTipText->object().SetLocalScale(glm::vec2(1.0f + kBreathScale * breath));
  }
}

void PanelGame::ApplyTip() {
  tipText->SetText(tip_.text());
  tipText->fontSize = tip_.size();
  tipText->SetAlpha(tip_.alpha());
  glm::vec2 position = tipText->object().localPosition();
  // Only the height comes from the tip; x is held at zero to keep it centred.
  position.y = tip_.y();
  position.x = 0.0f;
  tipText->object().SetLocalPosition(position);
}

void PanelGame::ShowTip(std::string_view tip, float size, float posY) {
  tip_.Show(tip, size, posY, uiScaleFix);
  ApplyTip();
}

void PanelGame::UpdateScoreTip(float deltaTime) {
  // With no line to show, the text is cleared and the ball's projection is skipped.
  if (scoreLines_.text().empty()) {
    scoreTipText->SetText("");
    return;
  }
  const ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  const glm::vec3 ball =
      WorldToScreenPoint(world().camera(), world().ball().position(), canvas.screenSize());
  // The line follows the ball sideways, measured from the screen's centre in canvas units. On a
  // screen 1000 pixels wide at scale 2, a ball at pixel 700 gives (700 - 500) / 2 = 100.
  scoreLines_.Update(deltaTime, (ball.x - canvas.screenSize().x * 0.5f) / uiScaleFix);
  scoreTipText->SetText(scoreLines_.text());
  scoreTipText->object().SetLocalPosition(glm::vec2(scoreLines_.x(), scoreLines_.y()));
}

void PanelGame::PlaySound(int32_t type) const {
  GameSound::Play(static_cast<SoundType>(type));
}

void PanelGame::UpdateScore(int32_t /*score*/) {
  UpdateBar();
}

void PanelGame::UpdateBar() {
  // Comes first because the labels, the crown and the fill below are read from the state this call
  // leaves. The moment says whether this score reached a milestone, a record or both.
  const MilestoneBar::Moment moment =
      bar_.Update(player->score, player->tagScore, player->isGetTagScore);
  tagscoreText->SetText(std::to_string(bar_.tagScore()));
  crownLine->SetActive(bar_.crownShown());
  const float barWidth = crownLine->parent()->size().x;
  // Only x moves along the bar; the authored height is kept.
  crownLine->SetAnchoredPosition(glm::vec2(bar_.CrownX(barWidth), crownLine->anchoredPosition().y));
  scoreText->SetText(std::to_string(player->score));
  bigScoreText->SetText(std::to_string(player->score));
  // The bar's picture is cut at its share rather than squeezed, so its rounded end stays round.
  bar->fillAmount = bar_.fill();
  const bool milestone = moment == MilestoneBar::Moment::Milestone ||
                         moment == MilestoneBar::Moment::MilestoneAndRecord;
  const bool record =
      moment == MilestoneBar::Moment::Record || moment == MilestoneBar::Moment::MilestoneAndRecord;
  // When both happen at once, both branches run and both sounds play, but the record's tip is set
  // last.
  if (milestone) {
    ShowTip(milestoneText_, HudTip::kSmallSize, kTipY);
    PlaySound(static_cast<int32_t>(SoundType::GetMilestone));
    if (TopPanelEffect* effects = UIManager::Instance()->mTopPanelEffect()) {
      effects->PlayEffect(UIConst::EFFECT_TAGSCORE, *bar->object().parent());
    }
  }
  if (record) {
    ShowTip(recordText_, HudTip::kSmallSize, kTipY);
    PlaySound(static_cast<int32_t>(SoundType::GetBestScore));
  }
}

void PanelGame::SetNum(int32_t num) {
  // Before the first point, the label keeps the number that Show wrote, and no tip appears.
  if (player->score == 0) return;
  numberText->SetText(std::to_string(num));
  // Room for any 32-bit number: "-2147483648" takes 11 characters and the closing null. Formatting
  // on the stack spares an allocation during play.
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", num);
  ShowTip(std::string_view(digits, static_cast<std::size_t>(length)), kNumberTipSize, kNumberTipY);
}

void PanelGame::GetCombo(int32_t combo) {
  // Zero or less means the combo was broken: the tip is blanked rather than showing a zero.
  if (combo <= 0) {
    ShowTip("", HudTip::kSmallSize, kTipY);
    PlaySound(static_cast<int32_t>(SoundType::Miss));
    return;
  }
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", combo);
  tipBuffer_.assign(comboText_);
  tipBuffer_.append(digits, static_cast<std::size_t>(length));
  ShowTip(tipBuffer_, HudTip::kSmallSize, kTipY);
  // The first hit has its own sound, and 20, 40, 60 and so on get an effect and a sound. The
  // combos between change the tip but are silent here.
  if (combo == 1) {
    PlaySound(static_cast<int32_t>(SoundType::Combo1));
  } else if (combo % 20 == 0) {
    if (TopPanelEffect* effects = UIManager::Instance()->mTopPanelEffect()) {
      effects->PlayEffect(UIConst::EFFECT_COMBO, eftComboPoint->canvasPosition());
    }
    PlaySound(static_cast<int32_t>(SoundType::Combo20));
  }
}

void PanelGame::GetReward() {
  ShowTip(bonusText_, HudTip::kSmallSize, kTipY);
  PlaySound(static_cast<int32_t>(SoundType::GetReward));
}

void PanelGame::PlayerDead() {
  // The game-over screen takes over from here; a later Show decides whether the same run goes on.
  UIManager::Instance()->ShowPanel(UIConst::PANEL_GAMEOVER);
}

void PanelGame::GetScore(int32_t score, int32_t coefficient) {
  scoreLines_.Show(score, coefficient);
  // The text is set at once, while its place follows in the next Update.
  scoreTipText->SetText(scoreLines_.text());
}

void PanelGame::ArrivePauseCP() {
  // The stop's texts stand alone: a tip or plus-number line still rising would cross them.
  tip_.Clear();
  ApplyTip();
  scoreLines_.Clear();
  scoreTipText->SetText("");
  // Shown first, so the layer is laid out where its overlays are placed.
  panel_Guide->SetActive(true);
  UpdateGuideStatus();
}

void PanelGame::UpdateGuideStatus() {
  ObstacleController& obstacles = world().obstacles();
  guideRow_ = obstacles.GetNextObstacleArray(player->curSeriesNum);
  if (guideRow_) {
    const int32_t best = (*guideRow_)[0]->GetOptimumNum();
    for (std::size_t lane = 0; lane < guideObstacles.size(); ++lane) {
      SetGuideObstacle(guideObstacles[lane], *(*guideRow_)[static_cast<int>(lane)], best);
    }
  } else {
    log::Info("the tutorial stop came before the next row was placed");
  }
  int32_t placementStop = obstacles.pausePassCPNum;
  const TutorialGuide::Page page = guide_.Step(now(), placementStop);
  obstacles.pausePassCPNum = placementStop;
  switch (page) {
    case TutorialGuide::Page::Marks:
      guideTipText->SetText(StrData::GetStr(STR::GUIDETIP1));
      guideTip2Text->SetText("");
      break;
    case TutorialGuide::Page::Points:
      guideTipText->SetText(StrData::GetStr(STR::GUIDETIP2));
      guideTip2Text->SetText("");
      break;
    case TutorialGuide::Page::Done:
      guideTipText->SetText(StrData::GetStr(STR::GUIDETIP3));
      guideTip2Text->SetText(StrData::GetStr(STR::GUIDETIP4));
      services_.host->store().SetString(kIsGuideKey, "False");
      world().controller().isGuide = "False";
      break;
  }
  PlaceGuideLayer();
}

void PanelGame::PlaceGuideLayer() {
  ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  guideScreen_ = canvas.screenSize();
  if (!guideRow_) return;
  canvas.Layout();
  for (std::size_t lane = 0; lane < guideObstacles.size(); ++lane) {
    PlaceGuideObstacle(guideObstacles[lane], *(*guideRow_)[static_cast<int>(lane)]);
  }
  PlaceGuideTexts();
}

void PanelGame::PlaceGuideObstacle(GuideObstacle& overlay, const ObstacleScripts& obs) {
  // The overlay stands on the obstacle's top, so its marks and labels leave the number seen.
  overlay.root->SetCanvasPosition(CanvasPointOf(ObstacleTop(obs)));
}

glm::vec2 PanelGame::CanvasPointOf(glm::vec3 worldPoint) const {
  const ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  const glm::vec2 screen = canvas.screenSize();
  const glm::vec3 point = WorldToScreenPoint(world().camera(), worldPoint, screen);
  return glm::vec2(point.x - screen.x * 0.5f, point.y - screen.y * 0.5f) / canvas.scaleFactor();
}

// Over the row's marks and labels when the texts stay clear of the score bar's labels (which
// sit lower on a tall screen); otherwise on the empty road under the ball.
void PanelGame::PlaceGuideTexts() {
  ui::UiCanvas& canvas = UIManager::Instance()->canvas();
  canvas.Layout();
  float rowTop = -1e30f;
  for (const GuideObstacle& overlay : guideObstacles) {
    rowTop = std::max(rowTop, overlay.root->canvasPosition().y);
    for (const ui::UiObject* shown : {overlay.rightTip, overlay.wrongTip}) {
      if (shown->activeSelf()) rowTop = std::max(rowTop, shown->canvasBounds().max().y);
    }
    for (const ui::Text* label : {overlay.score, overlay.combo}) {
      if (!label->text().empty()) rowTop = std::max(rowTop, label->object().canvasBounds().max().y);
    }
  }
  const float barBottom = std::min(scoreText->object().canvasBounds().min.y,
                                   tagscoreText->object().canvasBounds().min.y);
  const float halfTip = guideTipText->object().size().y * 0.5f;
  // How far the lowest text reaches under the first one's middle.
  const float reachDown = guideTip2Text->text().empty()
                              ? halfTip
                              : kGuideTip2Below + guideTip2Text->object().size().y * 0.5f;
  float tipY = rowTop + kGuideTipGap + reachDown;
  if (tipY + halfTip + kGuideTipGap > barBottom) {
    // The ball is round: its lowest point on the screen is down the camera's up.
    const Node& ball = world().ball();
    const glm::vec3 ballBottom =
        ball.position() - world().camera().node().up() * (ball.lossyScale().y * 0.5f);
    tipY = CanvasPointOf(ballBottom).y - kGuideTipGap - halfTip;
  }
  const float tipX = guideTipText->object().canvasPosition().x;
  guideTipText->object().SetCanvasPosition(glm::vec2(tipX, tipY));
  guideTip2Text->object().SetCanvasPosition(glm::vec2(tipX, tipY - kGuideTip2Below));
}

void PanelGame::SetGuideObstacle(GuideObstacle& overlay, const ObstacleScripts& obs,
                                 int32_t optimumNum) {
  overlay.rightTip->SetActive(false);
  overlay.wrongTip->SetActive(false);
  overlay.combo->SetText("");
  overlay.score->SetText("");
  const int32_t number = obs.numScript ? obs.numScript->num : 0;
  if (guide_.guideStatus() == 0) {
    (number == optimumNum ? overlay.rightTip : overlay.wrongTip)->SetActive(true);
  } else if (guide_.guideStatus() == 1) {
    overlay.score->SetText("+" + std::to_string(number));
    if (number == optimumNum) {
      overlay.combo->SetText(StrData::GetStr(STR::COMBO) +
                             std::to_string(player->optimumCombo + 1));
    }
  }
}

}  // namespace marivex
