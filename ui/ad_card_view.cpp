/*
 * Mirrors the advertisement network's current card on screen by polling it in Update. The card
 * pointer is the only source of truth: null means hidden, and the queries read it afresh. A press
 * on the close button goes to the network, and the view hides once the card is gone.
 */
#include "ui/ad_card_view.h"

#include <string>

#include "platform/services/ad_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "ui/ui_utils.h"

namespace marivex {

void AdCardView::Init(ui::UiObject& object) {
  title_ = &UIUtils::Widget<ui::Text>(object, "Text_Title");
  countdown_ = &UIUtils::Widget<ui::Text>(object, "Panel_Countdown/Text_Countdown");
  closeButton = &UIUtils::Widget<ui::Button>(object, "Button_Close");
  closeButton->onClick.Add([this] { network_.PressClose(); });
  object.SetActive(false);
}

bool AdCardView::showing() const {
  return network_.card() != nullptr;
}

bool AdCardView::countdownEnded() const {
  const AdCard* card = network_.card();
  return card && card->countdownEnded();
}

bool AdCardView::rewarded() const {
  const AdCard* card = network_.card();
  return card && card->format() == AdFormat::RewardedVideo;
}

void AdCardView::Update(float /*deltaTime*/) {
  const AdCard* card = network_.card();
  if (root->activeSelf() != (card != nullptr)) root->SetActive(card != nullptr);
  if (!card) {
    // Forgets the last number, so the next card sets its countdown even if it starts at the same
    // second.
    shownSeconds_ = -1;
    return;
  }
  title_->SetText(card->title());
  const int seconds = card->RemainingWholeSeconds();
  if (seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    // Hides the whole countdown panel at 0, not just its text.
    countdown_->object().parent()->SetActive(seconds > 0);
    if (seconds > 0) countdown_->SetText(std::to_string(seconds));
  }
}

}  // namespace marivex
