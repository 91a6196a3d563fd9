#pragma once

#include "ui/online/rank_chain.h"

namespace marivex {

namespace ui {
class FontLibrary;
class Image;
class Text;
class UiObject;
}  // namespace ui

// Game over's lines about the world rank: "World rank: N" with an up or down arrow and the
// places moved, and the points that climb a rank. They stand in the band between the score card
// and the revive button with its ring.
class RankInfoView {
 public:
  static constexpr float kGap = 12.0f;        // reference units between the rank, arrow and count
  static constexpr float kBandMargin = 6.0f;  // kept clear above and below the lines

  // Binds "Button_Ads/RankInfo" of the game-over tree. `fonts` measures the first line so that
  // it stays centred whatever its length; null leaves the authored places.
  void Bind(ui::UiObject& gameOver, ui::FontLibrary* fonts);

  void Hide();
  // UpdateRankInfo: the texts and arrows of `outcome`, then shown.
  void Show(const RankOutcome& outcome);
  // Centres the lines across `card` and in the band between its bottom and the top of `ring` or
  // `button`, whichever stands higher; shrunk only when the band is lower than they are. Reads
  // the last layout pass.
  void PlaceInBand(const ui::UiObject& card, const ui::UiObject& ring, const ui::UiObject& button);

  ui::UiObject* rankInfo = nullptr;
  ui::Text* rankTip = nullptr;
  ui::Text* rankTip2 = nullptr;
  ui::Image* rankUp = nullptr;
  ui::Image* rankDown = nullptr;
  ui::UiObject* rankScoreTipBg = nullptr;
  ui::Text* rankScoreTip = nullptr;

 private:
  float Measure(const ui::Text& text) const;
  void CentreFirstLine();

  ui::FontLibrary* fonts_ = nullptr;
  float scoreTipPadding_ = 0;  // the pill's width beyond its text, as authored
};

}  // namespace marivex
