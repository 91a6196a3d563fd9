#include "ui/online/item_ranking.h"

#include "progress/str_data.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
// A crowned row carries its number under the crown; others keep it in the middle.
constexpr float kNumberUnderCrown = 26.0f;  // reference units below the middle
}  // namespace

void ItemRanking::Init(ui::UiObject& object) {
  infoRoot = &UIUtils::Object(object, "Info");
  lineRoot = &UIUtils::Object(object, "Line");
  textTitle = &UIUtils::Widget<ui::Text>(*infoRoot, "Text_Title");
  textName = &UIUtils::Widget<ui::Text>(*infoRoot, "Text_Name");
  textRank = &UIUtils::Widget<ui::Text>(*infoRoot, "Text_Rank");
  imageRank = &UIUtils::Widget<ui::Image>(*infoRoot, "Image_Rank");
  textScore = &UIUtils::Widget<ui::Text>(*infoRoot, "Text_Score");
  imageBG = &UIUtils::Widget<ui::Image>(*infoRoot, "Image_BG");
  myRankText = &UIUtils::Widget<ui::Text>(*lineRoot, "Text");
  rankTextY_ = textRank->object().anchoredPosition().y;
  crownY_ = imageRank->object().anchoredPosition().y;
}

void ItemRanking::InitValue(const std::any& data) {
  const Data& row = std::any_cast<const Data&>(data);
  if (row.isLine) {
    infoRoot->SetActive(false);
    lineRoot->SetActive(true);
    myRankText->SetText(StrData::GetStr(STR::MY_RANK));
    root->SetSize(lineRoot->rect().sizeDelta);
    return;
  }
  lineRoot->SetActive(false);
  infoRoot->SetActive(true);
  root->SetSize(infoRoot->rect().sizeDelta);
  ShowEntry(row);
}

void ItemRanking::ShowEntry(const Data& data) {
  imageBG->color = data.isMine ? kMineBackground : kOtherBackground;
  const ui::Color text = data.isMine ? kMineText : kOtherText;
  for (ui::Text* label : {textName, textRank, textScore}) label->color = text;
  textName->SetText(data.nickname);
  textRank->SetText(std::to_string(data.rank));
  textScore->SetText(std::to_string(data.point));
  const glm::vec2 numberAt = textRank->object().anchoredPosition();
  imageRank->object().SetActive(data.rankIcon != nullptr);
  if (data.rankIcon) {
    imageRank->SetSprite(data.rankIcon);
    imageRank->SetNativeSize();
    imageRank->object().SetAnchoredPosition({imageRank->object().anchoredPosition().x, crownY_});
    textRank->object().SetAnchoredPosition({numberAt.x, rankTextY_ - kNumberUnderCrown});
  } else {
    textRank->object().SetAnchoredPosition({numberAt.x, rankTextY_});
  }
}

}  // namespace marivex
