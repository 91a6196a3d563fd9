#include "ui/economy/popup_turntable.h"

#include <any>
#include <cmath>

#include "ads/analytics_events.h"
#include "ads/statistics_manager.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "run/run_host.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_turntable_reward.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {

// The wheel's draws come from a stream of their own, apart from the run's under the same seed.
std::mt19937 WheelRandom(std::uint64_t seed) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         0x77686c21u};
  return std::mt19937(sequence);
}

}  // namespace

PopupTurntable::PopupTurntable(const ScreenServices& services)
    : services_(services), random_(WheelRandom(services.seed)) {}

void PopupTurntable::Init(ui::UiObject& object) {
  ui::UiObject& content = UIUtils::Object(object, "Content");
  turntable = &UIUtils::Object(content, "Turntable");
  clickTip = &UIUtils::Object(content, "ClickTip");
  btn = &UIUtils::Widget<ui::Button>(content, "Button");
  btnText = &UIUtils::Widget<ui::Text>(content, "Button/Text");
  panel = &UIUtils::Widget<ui::Button>(object, "Panel");
  tipHome_ = clickTip->anchoredPosition().x;
  btn->onClick.Add([this] { Turn(); });
  panel->onClick.Add([this] {
    if (isStop_) UIManager::Instance()->HidePopup();
  });
}

void PopupTurntable::Show() {
  btnText->SetText(SpinWord(StrData::GetLanguage()));
}

std::string_view PopupTurntable::SpinWord(Language language) {
  switch (language) {
    case Language::CN:
      return "转动";
    case Language::FR:
      return "Tourner";
    case Language::PT:
    case Language::ES:
      return "Girar";
    case Language::NL:
      return "Draaien";
    case Language::RU:
      return "Крутить";
    case Language::EN:
      break;
  }
  return "SPIN";
}

int PopupTurntable::SectorAt(float rotation) {
  // The inner fmod keeps the sign of its input, so 360 is added and the remainder taken again to
  // land in 0 to 360. A rotation of -30 becomes 330, and 330 / 22.5 floors to sector 14, worth 500
  // coins.
  const float angle = std::fmod(std::fmod(rotation, 360.0f) + 360.0f, 360.0f);
  return static_cast<int>(std::floor(angle / FanAngle)) % static_cast<int>(FanValues.size());
}

void PopupTurntable::Turn() {
  // A tap during a spin is ignored, so it neither redraws the speed nor reports a second event.
  if (!isStop_) return;
  if (services_.statistics) services_.statistics->OnEvent(analytics::kUseTurntable);
  mInitSpeed_ =
      static_cast<float>(std::uniform_int_distribution<int>(kMinSpeed, kMaxSpeed)(random_));
  isStop_ = false;
}

// The frame's physics steps have run before the screens' update; the disc takes as many.
void PopupTurntable::Update(float deltaTime) {
  SwingTip(deltaTime);
  const FrameLoop& loop = services_.host->loop();
  for (int step = 0; step < loop.fixedStepsLastFrame() && !isStop_; ++step) {
    Step(loop.clock().fixedDeltaTime);
  }
}

void PopupTurntable::Step(float stepSeconds) {
  const float rotation = turntable->rect().rotation - mInitSpeed_ * stepSeconds;
  turntable->SetRotation(std::fmod(rotation + 360.0f, 360.0f));
  mInitSpeed_ -= mDelta;
  if (mInitSpeed_ <= 0) {
    isStop_ = true;
    Done();
  }
}

void PopupTurntable::Done() {
  const int32_t prize = FanValues[static_cast<size_t>(SectorAt(turntable->rect().rotation))];
  GameInfoController& progress = services_.host->progress();
  progress.AddMoney(prize);
  progress.TurnTurntable();
  UIManager& manager = *UIManager::Instance();
  // The wheel is hidden before the result is shown, so the call closes the wheel and not the new
  // popup. The coins are already booked by then.
  manager.HidePopup();
  const std::any data = PopupTurntableReward::Data{prize};
  manager.ShowPopup(EconomyConst::POPUP_TURNTABLEREWARD, &data);
}

// The hint swings out to the left and back, for ever.
void PopupTurntable::SwingTip(float deltaTime) {
  tipTime_ = std::fmod(tipTime_ + deltaTime, 2.0f * kTipSeconds);
  // Folds the two-second cycle into a there-and-back ramp. At 1.5 s `out` is 0.5, so a hint with
  // home 0 stands at -75 on its way back.
  const float out = tipTime_ < kTipSeconds ? tipTime_ : 2.0f * kTipSeconds - tipTime_;
  const glm::vec2 position = clickTip->anchoredPosition();
  clickTip->SetAnchoredPosition(
      {tipHome_ + (kTipTravel - tipHome_) * out / kTipSeconds, position.y});
}

}  // namespace marivex
