#include "ui/online/rank_info_view.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"
#include "progress/str_data.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
// The top or bottom of `object`'s rectangle on the canvas, as drawn.
float CanvasEdge(const ui::UiObject& object, bool top) {
  const ui::Rect rect = object.LocalRect();
  return object.TransformPoint({0.0f, top ? rect.max().y : rect.min.y}).y;
}

// The ring turns: the top of the circle it sweeps, the same at every angle.
float RingTop(const ui::UiObject& ring) {
  const ui::Rect rect = ring.LocalRect();
  const glm::vec2 centre = ring.TransformPoint(rect.center());
  const glm::vec2 rim = ring.TransformPoint(rect.center() + glm::vec2(0.0f, rect.size.y / 2.0f));
  return centre.y + glm::distance(centre, rim);
}
}  // namespace

void RankInfoView::Bind(ui::UiObject& gameOver, ui::FontLibrary* fonts) {
  fonts_ = fonts;
  rankInfo = &UIUtils::Object(gameOver, "Button_Ads/RankInfo");
  rankTip = &UIUtils::Widget<ui::Text>(*rankInfo, "RankTip");
  rankTip2 = &UIUtils::Widget<ui::Text>(*rankInfo, "RankTip2");
  rankUp = &UIUtils::Widget<ui::Image>(*rankInfo, "RankUp");
  rankDown = &UIUtils::Widget<ui::Image>(*rankInfo, "RankDown");
  rankScoreTipBg = &UIUtils::Object(*rankInfo, "RankScoreTipBg");
  rankScoreTip = &UIUtils::Widget<ui::Text>(*rankInfo, "RankScoreTipBg/RankScoreTip");
  scoreTipPadding_ = rankScoreTipBg->rect().sizeDelta.x - rankScoreTip->object().rect().sizeDelta.x;
  Hide();
}

void RankInfoView::Hide() {
  rankInfo->SetActive(false);
}

void RankInfoView::Show(const RankOutcome& outcome) {
  rankTip->SetText(StrData::GetStr(STR::RANK) + std::to_string(outcome.slefRank));
  const bool moved = outcome.PlacesMoved() != 0;
  rankTip2->SetText(std::to_string(outcome.PlacesMoved()));
  rankTip2->object().SetActive(moved);
  rankUp->object().SetActive(outcome.Rose());
  rankDown->object().SetActive(outcome.Fell());
  // At the top nobody is ahead: there is no rank to climb.
  const std::optional<int32_t> points = outcome.PointsToClimb();
  rankScoreTipBg->SetActive(points.has_value());
  if (points) {
    rankScoreTip->SetText(StrData::GetStr(STR::RISINGUPNEEDSCORE, *points));
    if (fonts_) {
      const float width =
          std::min(Measure(*rankScoreTip), rankScoreTip->object().rect().sizeDelta.x);
      rankScoreTipBg->SetSize({width + scoreTipPadding_, rankScoreTipBg->rect().sizeDelta.y});
    }
  }
  CentreFirstLine();
  rankInfo->SetActive(true);
}

float RankInfoView::Measure(const ui::Text& text) const {
  ui::TextLayout layout;
  ui::LayOutText(*fonts_, DecodeUtf8(text.text()), text.settings(), text.object().rect().sizeDelta,
                 layout);
  return layout.extent.x;
}

// The rank, the arrow and the count side by side, the whole of them centred.
void RankInfoView::CentreFirstLine() {
  if (!fonts_) return;
  ui::UiObject& tip = rankTip->object();
  tip.SetSize({Measure(*rankTip), tip.rect().sizeDelta.y});
  ui::UiObject* arrow = rankUp->object().activeSelf()     ? &rankUp->object()
                        : rankDown->object().activeSelf() ? &rankDown->object()
                                                          : nullptr;
  ui::UiObject& count = rankTip2->object();
  const float countWidth = count.activeSelf() ? Measure(*rankTip2) : 0.0f;
  float width = tip.rect().sizeDelta.x;
  if (arrow) width += kGap + arrow->rect().sizeDelta.x;
  if (count.activeSelf()) width += kGap + countWidth;
  float left = -width / 2.0f;
  auto place = [&left](ui::UiObject& object, float objectWidth) {
    const glm::vec2 pivot = object.rect().pivot;
    object.SetAnchoredPosition({left + objectWidth * pivot.x, object.anchoredPosition().y});
    left += objectWidth + kGap;
  };
  place(tip, tip.rect().sizeDelta.x);
  if (arrow) place(*arrow, arrow->rect().sizeDelta.x);
  if (count.activeSelf()) {
    count.SetSize({countWidth, count.rect().sizeDelta.y});
    place(count, countWidth);
  }
}

void RankInfoView::PlaceInBand(const ui::UiObject& card, const ui::UiObject& ring,
                               const ui::UiObject& button) {
  const float cardBottom = CanvasEdge(card, false);
  const float lowerEdge = std::max(RingTop(ring), CanvasEdge(button, true));
  const float band = std::max(cardBottom - lowerEdge - 2.0f * kBandMargin, 0.0f);
  const float height = rankInfo->rect().sizeDelta.y;
  const float scale = std::clamp(band / height, 0.0f, 1.0f);
  rankInfo->SetLocalScale(glm::vec2(scale));
  rankInfo->SetCanvasPosition({card.canvasPosition().x, (cardBottom + lowerEdge) / 2.0f});
}

}  // namespace marivex
