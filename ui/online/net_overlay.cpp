#include "ui/online/net_overlay.h"

#include <algorithm>

#include "net/net_ui.h"
#include "platform/core/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_object.h"
#include "platform/ui/widgets.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

LoadingIndicatorView::LoadingIndicatorView(UIManager& manager, ui::UiObject& layer,
                                           net::LoadingManager& loading)
    : loading_(loading) {
  obj_loading = &manager.loadUIInstance(layer, kTemplate);
  panel_loading = &UIUtils::Object(*obj_loading, "panel_loading");
  pop_loading = &UIUtils::Object(*obj_loading, "pop_loading");
  spinner_ = &UIUtils::Object(*pop_loading, "spinner");
  obj_loading->SetActive(true);
  panel_loading->SetActive(false);
  pop_loading->SetActive(false);
  handler_ = loading_.onLoadingShown.Add([this](bool shown) { OnLoadingShown(shown); });
  // A call made before the screens were up (the start-up's quick login) waits as well.
  waiting_ = loading_.NoHide();
}

LoadingIndicatorView::~LoadingIndicatorView() {
  loading_.onLoadingShown.Remove(handler_);
}

bool LoadingIndicatorView::spinnerShown() const {
  return pop_loading->activeInHierarchy();
}

void LoadingIndicatorView::OnLoadingShown(bool shown) {
  if (shown && waiting_) return;  // a second call keeps the first one's wait
  waiting_ = shown;
  waited_ = 0;
  if (!shown) pop_loading->SetActive(false);
}

void LoadingIndicatorView::Update(float seconds) {
  if (!waiting_) return;
  waited_ += seconds;
  if (waited_ + 1e-4f < kShowAfterSeconds) return;
  pop_loading->SetActive(true);
  // Clockwise; the angle is kept small so that a long wait loses no precision.
  const float turned = (waited_ - kShowAfterSeconds) * kTurnDegreesPerSecond;
  spinner_->SetRotation(-(turned - 360.0f * static_cast<float>(static_cast<int>(turned / 360.0f))));
}

WarningToastsView::WarningToastsView(UIManager& manager, ui::UiObject& layer,
                                     ui::FontLibrary& fonts, net::WarningManager& warningManager)
    : manager_(manager), fonts_(fonts), warning_(warningManager) {
  warning = &manager.loadUIInstance(layer, kRootTemplate);
  warning->SetActive(true);
  handler_ = warning_.onWarning.Add([this](const net::Warning& shown) { ShowWarning(shown); });
}

WarningToastsView::~WarningToastsView() {
  warning_.onWarning.Remove(handler_);
}

float WarningToastsView::AlphaAt(float age) {
  if (age < kInSeconds) return ui::ApplyEase(ui::Ease::OutQuad, age / kInSeconds);
  const float leaving = age - kInSeconds - kStaySeconds;
  if (leaving <= 0) return 1.0f;
  return 1.0f - ui::ApplyEase(ui::Ease::InQuad, std::min(1.0f, leaving / kOutSeconds));
}

float WarningToastsView::ScaleAt(float age) {
  if (age >= kInSeconds) return 1.0f;
  return 0.9f + 0.1f * ui::ApplyEase(ui::Ease::OutBack, age / kInSeconds);
}

void WarningToastsView::ShowWarning(const net::Warning& shown) {
  ui::UiObject& object = manager_.loadUIInstance(*warning, kToastTemplate);
  base_ = object.anchoredPosition().y;
  ui::Text& text = UIUtils::Widget<ui::Text>(object, "text_warning");
  text.SetText(shown.text);
  const float width = std::min(kMaxWidth, shown.backgroundWidth);
  ui::TextLayout layout;
  LayOutText(fonts_, DecodeUtf8(shown.text), text.settings(), {width - kPadding, 1e6f}, layout);
  const float height = std::max(kMinHeight, layout.extent.y + kPadding);
  object.SetSize({width, height});
  UIUtils::Object(object, "img_warningBg").SetSize({width, height});
  Toast toast;
  toast.object = &object;
  toast.group = object.Get<ui::CanvasGroup>();
  toast.text = &text;
  toasts_.push_back(toast);
  Place(0);
}

// The newest toast stands at the base and the older ones slide up above it.
void WarningToastsView::Place(float seconds) {
  float target = 0;
  const float follow = std::min(1.0f, seconds * kCatchUpPerSecond);
  for (auto toast = toasts_.rbegin(); toast != toasts_.rend(); ++toast) {
    toast->y += (target - toast->y) * follow;
    toast->object->SetAnchoredPosition({toast->object->anchoredPosition().x, base_ + toast->y});
    if (toast->group) toast->group->alpha = AlphaAt(toast->age);
    toast->object->SetLocalScale(glm::vec2(ScaleAt(toast->age)));
    target += toast->object->rect().sizeDelta.y + kSpacing;
  }
}

void WarningToastsView::Update(float seconds) {
  for (Toast& toast : toasts_) toast.age += seconds;
  std::erase_if(toasts_, [](const Toast& toast) {
    if (toast.age < kLifeSeconds) return false;
    toast.object->Destroy();  // the toast's end: hidden and gone
    return true;
  });
  Place(seconds);
}

}  // namespace marivex
