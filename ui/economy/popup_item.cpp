/*
 * Presents one item in one of three statuses and carries out what its buttons ask. InitValue
 * clears what an earlier showing left, then goes to ShowInfo for shop details or to ShowGot for
 * something granted. ShowGot keeps the whole Value, so that OnHide can step through its list by
 * calling InitValue for the next entry. OnBuy works on the item and position InitValue stored, and
 * Update fades and clears the tip of a refused purchase.
 */
#include "ui/economy/popup_item.h"

#include <any>
#include <string>

#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/shop_item_look.h"
#include "ui/top_panel_effect.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
// The effect plays on the manager's effect panel, not in this popup, so OnBuy can start it after
// hiding the popup. Without that panel it is skipped.
void PlayScreenEffect(std::string_view name, glm::vec2 canvasPosition) {
  if (TopPanelEffect* effects = UIManager::Instance()->mTopPanelEffect()) {
    effects->PlayEffect(name, canvasPosition);
  }
}
}  // namespace

void PopupItem::Init(ui::UiObject& object) {
  hideButton = &UIUtils::Widget<ui::Button>(object, "Button_Hide");
  ui::UiObject& panel = UIUtils::Object(object, "Panel");
  itemShowPoint = &UIUtils::Object(panel, "ItemShowPoint");
  descShowPoint = &UIUtils::Object(panel, "DescShowPoint");
  itemGetPoint = &UIUtils::Object(panel, "ItemGetPoint");
  descGetPoint = &UIUtils::Object(panel, "DescGetPoint");
  itemImageBg = &UIUtils::Widget<ui::Image>(panel, "Image_ItemBg");
  itemImage = &UIUtils::Widget<ui::Image>(panel, "Image_ItemBg/Image_Item");
  descText = &UIUtils::Widget<ui::Text>(panel, "Text_Desc");
  pogressBarImage = &UIUtils::Widget<ui::Image>(panel, "Image_PogressBar");
  progressImage = &UIUtils::Widget<ui::Image>(panel, "Image_PogressBar/Image_Progress");
  progressText = &UIUtils::Widget<ui::Text>(panel, "Image_PogressBar/Text");
  confirmButton = &UIUtils::Widget<ui::Button>(panel, "Button_Confirm");
  confirmBtnText = &UIUtils::Widget<ui::Text>(panel, "Button_Confirm/Text");
  buyButton = &UIUtils::Widget<ui::Button>(panel, "Button_Buy");
  buyButtonText = &UIUtils::Widget<ui::Text>(panel, "Button_Buy/Text");
  numText = &UIUtils::Widget<ui::Text>(panel, "Text_Number");
  tipText = &UIUtils::Widget<ui::Text>(object, "Text_Tip");
  // Remembers the place from the layout, to which InitValue returns the tip at each showing.
  tipPoint = tipText->object().anchoredPosition();
  hideButton->onClick.Add([this] { OnHide(); });
  confirmButton->onClick.Add([this] { OnConfirm(); });
  buyButton->onClick.Add([this] { OnBuy(); });
}

void PopupItem::InitValue(const std::any& data) {
  const auto* shown = std::any_cast<Value>(&data);
  if (!shown) return;
  item = shown->res.item;
  num = shown->res.num;
  position = shown->position;
  status = shown->status;
  tipText->SetText("");
  tipText->object().SetAnchoredPosition(tipPoint);
  // The popup is reused, so each optional part is switched off here and the branch below turns on
  // what its status needs.
  buyButton->object().SetActive(false);
  pogressBarImage->object().SetActive(false);
  confirmButton->object().SetActive(false);
  numText->object().SetActive(false);
  ShopItemLook::SetIcon(*itemImage, *item);
  if (status == Status::ShowInfo) {
    ShowInfo();
  } else {
    ShowGot(*shown);
  }
}

void PopupItem::ShowGot(const Value& shown) {
  PlayScreenEffect(UIConst::EFFECT_GETPROP,
                   GetRoot()->TransformPoint(GetRoot()->LocalRect().center()));
  // Stored for granted items alone. ShowInfo leaves an older value standing, which is why OnHide
  // checks the status before using it.
  value = shown;
  descText->SetText(StrData::GetStr(STR::SHOPGETITEMTIP));
  MoveTo(itemImageBg->object(), *itemGetPoint);
  MoveTo(descText->object(), *descGetPoint);
  if (status == Status::GetItemInfo) {
    numText->SetText("X" + std::to_string(num));
    numText->object().SetActive(true);
  } else {
    confirmBtnText->SetText(StrData::GetStr(STR::GOTOSHOPBTNTEXT));
    confirmButton->object().SetActive(true);
  }
}

void PopupItem::ShowInfo() {
  MoveTo(itemImageBg->object(), *itemShowPoint);
  MoveTo(descText->object(), *descShowPoint);
  // A positive price offers the purchase; otherwise the item is earned, and the progress bar takes
  // the button's place.
  if (item->price > 0) {
    buyButtonText->SetText(std::to_string(item->price));
    buyButton->object().SetActive(true);
    static constexpr STR kGroupNames[] = {STR::SKIN, STR::TAIL, STR::ROAD};
    // pagination counts from 1, so 1 picks SKIN at index 0 and 3 picks ROAD at index 2. The test
    // keeps the index inside the table.
    if (item->pagination >= 1 && item->pagination <= 3) {
      const std::string& group = StrData::GetStr(kGroupNames[item->pagination - 1]);
      descText->SetText(StrData::GetStr(STR::SHOPBUYBYMONEY, group));
    }
    return;
  }
  pogressBarImage->object().SetActive(true);
  ShopItemLook::SetProgress(*progressImage, ShopItemLook::Progress(progress_, *item));
  if (const std::optional<ItemRequirement> requirement = progress_.RequirementOf(*item)) {
    progressText->SetText(std::to_string(requirement->have) + "/" +
                          std::to_string(requirement->need));
  }
  if (const std::optional<STR> tip = ShopItemLook::RequirementTip(*item)) {
    const std::optional<ItemRequirement> requirement = progress_.RequirementOf(*item);
    // An item with a tip but no requirement shows a need of 0.
    descText->SetText(StrData::GetStr(*tip, requirement ? requirement->need : 0));
  }
}

void PopupItem::MoveTo(ui::UiObject& object, const ui::UiObject& point) {
  // Anchored positions are copied as they stand, which suits the picture, the text and their
  // points because all of them lie directly under the same panel.
  object.SetAnchoredPosition(point.anchoredPosition());
}

void PopupItem::OnHide() {
  // With three entries, taps at index 0 and 1 lead to the next one; at index 2 the test 3 < 3
  // fails and the popup closes.
  if (status != Status::ShowInfo && value && value->getResList &&
      value->index + 1 < static_cast<int32_t>(value->getResList->size())) {
    // The step is made on a copy, which ShowGot stores back as value, so the index moves on by one
    // with each tap.
    Value next = *value;
    ++next.index;
    next.res = (*next.getResList)[static_cast<size_t>(next.index)];
    InitValue(std::any(next));
    return;
  }
  UIManager::Instance()->HidePopup();
}

void PopupItem::OnConfirm() {
  UIManager& manager = *UIManager::Instance();
  if (status == Status::GetShopItemInfo) {
    manager.HidePopup();
    manager.ShowPanel(EconomyConst::PANEL_SHOP);
    return;
  }
  manager.HidePopup();
}

void PopupItem::OnBuy() {
  if (progress_.BuyItem(*item)) {
    UIManager::Instance()->HidePopup();
    PlayScreenEffect(UIConst::EFFECT_BUYITEM, position);
    return;
  }
  tipText->SetText(StrData::GetStr(STR::SHOPNOTENOUGHMONEY));
  // Any alpha strictly between 0 and 1 sets Update fading. From 0.3 at 2 per second the tip is
  // full after about 0.35 s and clears some 0.5 s later.
  tipText->SetAlpha(kFailedTipAlpha);
  // Restarting the count gives a repeated refusal its full hold time.
  tipTimer = 0;
}

void PopupItem::Update(float deltaTime) {
  const float alpha = tipText->alpha();
  if (alpha > 0.0f && alpha < 1.0f) {
    // The cap at 1 lets the next frame enter the hold branch, where the time starts to count.
    tipText->SetAlpha(std::min(1.0f, alpha + kTipFadeRate * deltaTime));
  } else if (alpha >= 1.0f && !tipText->text().empty()) {
    tipTimer += deltaTime;
    if (tipTimer > kTipHold) tipText->SetText("");
  }
}

}  // namespace marivex
