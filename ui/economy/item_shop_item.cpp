/*
 * Fills one shop cell from a catalogue record and keeps it current through the buy and use events.
 * Init has to run first, since it finds the widgets that InitValue and UpdateItem write to. Both
 * events lead to UpdateItem, which redraws the in-use marks whichever item changed, but the price,
 * progress and owned marks just for the cell's own record.
 */
#include "ui/economy/item_shop_item.h"

#include <any>
#include <string>

#include "platform/ui/widgets.h"
#include "progress/game_db.h"
#include "progress/game_info_controller.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/popup_item.h"
#include "ui/economy/shop_item_look.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

// The handlers capture this, so they have to leave both events before the cell is gone. progress_
// must therefore outlive the cell.
ItemShopItem::~ItemShopItem() {
  progress_.BuyItemEvent.Remove(buyId_);
  progress_.UseItemEvent.Remove(useId_);
}

void ItemShopItem::Init(ui::UiObject& object) {
  bg1Image = &UIUtils::Widget<ui::Image>(object, "Image_Bg1");
  useSignImage = &UIUtils::Widget<ui::Image>(object, "Image_UseSign");
  itemImage = &UIUtils::Widget<ui::Image>(object, "Image_ItemBg/Image_Item");
  getSignImage = &UIUtils::Widget<ui::Image>(object, "Image_GetSign");
  moneyImage = &UIUtils::Widget<ui::Image>(object, "Image_Money");
  moneyText = &UIUtils::Widget<ui::Text>(object, "Text_Money");
  pogressBarImage = &UIUtils::Widget<ui::Image>(object, "Image_PogressBar");
  progressImage = &UIUtils::Widget<ui::Image>(object, "Image_PogressBar/Image_Progress");
  button = &UIUtils::Widget<ui::Button>(object, "Button");
  buyId_ = progress_.BuyItemEvent.Add([this](const DBShopItems& changed) { UpdateItem(changed); });
  useId_ = progress_.UseItemEvent.Add([this](const DBShopItems& changed) { UpdateItem(changed); });
  button->onClick.Add([this] { OnClick(); });
}

void ItemShopItem::InitValue(const std::any& data) {
  const auto* record = std::any_cast<const DBShopItems*>(&data);
  // Data of another type, or a null record, leaves the cell as it was.
  if (!record || !*record) return;
  item = *record;
  ShopItemLook::SetIcon(*itemImage, *item);
  UpdateItem(*item);
}

bool ItemShopItem::InUse() const {
  const DBShopItems* current = nullptr;
  // A pagination outside the three groups leaves current null, and the item then counts as not in
  // use.
  switch (static_cast<ShopItemGroup>(item->pagination)) {
    case ShopItemGroup::SKIN:
      current = progress_.curSkin;
      break;
    case ShopItemGroup::TAIL:
      current = progress_.curTail;
      break;
    case ShopItemGroup::ROAD:
      current = progress_.curRoad;
      break;
  }
  return current && current->id == item->id;
}

void ItemShopItem::UpdateItem(const DBShopItems& changed) {
  if (!item) return;
  const bool inUse = InUse();
  bg1Image->object().SetActive(inUse);
  useSignImage->object().SetActive(inUse);
  // Putting one item to use takes the mark from another, so the marks above follow each change;
  // what follows concerns the changed item alone.
  if (changed.id != item->id) return;
  getSignImage->object().SetActive(false);
  moneyText->object().SetActive(false);
  moneyImage->object().SetActive(false);
  pogressBarImage->object().SetActive(false);
  // Ownership outranks price, so a bought item no longer shows its cost; a price of 0 or less
  // means progress unlocks it.
  if (progress_.IsOwned(item->id)) {
    getSignImage->object().SetActive(true);
  } else if (item->price > 0) {
    moneyText->SetText(std::to_string(item->price));
    moneyText->object().SetActive(true);
    moneyImage->object().SetActive(true);
  } else {
    pogressBarImage->object().SetActive(true);
    ShopItemLook::SetProgress(*progressImage, ShopItemLook::Progress(progress_, *item));
  }
}

void ItemShopItem::OnClick() {
  if (!item) return;
  if (progress_.IsOwned(item->id)) {
    progress_.UseItem(*item);
    return;
  }
  PopupItem::Value value{
      GameRes(*item, 1),
      {},
      PopupItem::Status::ShowInfo,
      0,
      itemImage->object().TransformPoint(itemImage->object().LocalRect().center())};
  const std::any data = value;
  UIManager::Instance()->ShowPopup(EconomyConst::POPUP_ITEM, &data);
}

}  // namespace marivex
