#pragma once

#include <array>
#include <vector>

#include "ui/iscreen.h"

namespace marivex {

class GameInfoController;
class ItemShopItem;
struct DBShopItems;

// One row of the shop list: up to three cells, made the first time a slot is needed and refilled
// afterwards. Slots beyond the records given keep what they showed.
class ItemShopItemGroup : public IScreen {
 public:
  static constexpr const char* kName = "Item_ShopItemGroup";

  explicit ItemShopItemGroup(GameInfoController& progress) : progress_(progress) {}

  void Init(ui::UiObject& root) override;
  // The row's records, a `std::vector<const DBShopItems*>` of at most three.
  void InitValue(const std::any& data) override;

  std::vector<const DBShopItems*> itemList;
  std::array<ItemShopItem*, 3> cells{};

 private:
  GameInfoController& progress_;
  std::array<ui::UiObject*, 3> slots{};  // left, middle, right
};

}  // namespace marivex
