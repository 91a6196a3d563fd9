/*
 * Spreads a row's records over its three slots, building a cell on first use and refilling it
 * later, so a recycled row keeps its cells; Init has to find the slots before InitValue loads
 * cells into them.
 */
#include "ui/economy/item_shop_item_group.h"

#include <any>

#include "ui/economy/item_shop_item.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void ItemShopItemGroup::Init(ui::UiObject& object) {
  slots = {&UIUtils::Object(object, "Panel_ItemLeft"), &UIUtils::Object(object, "Panel_ItemMiddle"),
           &UIUtils::Object(object, "Panel_ItemRight")};
}

void ItemShopItemGroup::InitValue(const std::any& data) {
  const auto* records = std::any_cast<std::vector<const DBShopItems*>>(&data);
  if (!records) return;
  itemList = *records;
  // Two records fill the left and middle slots and leave the right one alone.
  for (size_t i = 0; i < itemList.size() && i < slots.size(); ++i) {
    const std::any record = itemList[i];
    if (cells[i]) {
      cells[i]->InitValue(record);
    } else {
      cells[i] = &UIManager::Instance()->loadItem<ItemShopItem>(*slots[i], ItemShopItem::kName,
                                                                &record, progress_);
    }
  }
}

}  // namespace marivex
