#pragma once

#include <glm/glm.hpp>

#include "screens_rig.h"
#include "ui/economy/item_shop_item.h"
#include "ui/economy/item_shop_item_group.h"

namespace marivex::testing_screens {

// A tap near the lower-left corner of a popup's backdrop, beside its card.
inline void TapBackdrop(ScreensRig& rig, const ui::UiObject& backdrop) {
  rig.canvas().Layout();
  const ui::Rect rect = backdrop.LocalRect();
  rig.TapPixel(
      rig.canvas().CanvasToScreen(backdrop.TransformPoint(rect.min + glm::vec2(20.0f, 20.0f))));
}

// The shop's cell that shows `wanted` on the open tab, or null.
inline ItemShopItem* ShopCell(ScreensRig& rig, const DBShopItems& wanted) {
  ui::UiObject& rows =
      *rig.canvas().root().Find("Panel_Shop/Panel_Center/Panel_Items/ScrollRect/LayoutGroup");
  for (size_t r = 0; r < rows.childCount(); ++r) {
    auto* group = rows.child(r)->Get<ItemShopItemGroup>();
    if (!group) continue;
    for (ItemShopItem* cell : group->cells) {
      if (cell && cell->item && cell->item->id == wanted.id) return cell;
    }
  }
  return nullptr;
}

}  // namespace marivex::testing_screens
