#pragma once

#include "platform/core/event.h"
#include "ui/iscreen.h"

namespace marivex {

class GameInfoController;
struct DBShopItems;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// One shop cell: the item's icon, whether it is in use and owned, its price or its progress
// toward the achievement that unlocks it. A tap puts an owned item to use, else opens the item
// popup. It follows every purchase and every item put to use for as long as it lives.
class ItemShopItem : public IScreen {
 public:
  static constexpr const char* kName = "Item_ShopItem";

  explicit ItemShopItem(GameInfoController& progress) : progress_(progress) {}
  ~ItemShopItem() override;

  void Init(ui::UiObject& root) override;
  // The catalogue record (a `const DBShopItems*`) the cell shows.
  void InitValue(const std::any& data) override;
  void UpdateItem(const DBShopItems& changed);
  void OnClick();

  const DBShopItems* item = nullptr;
  ui::Image* bg1Image = nullptr;
  ui::Image* useSignImage = nullptr;
  ui::Image* itemImage = nullptr;
  ui::Image* getSignImage = nullptr;
  ui::Image* moneyImage = nullptr;
  ui::Image* pogressBarImage = nullptr;
  ui::Image* progressImage = nullptr;
  ui::Text* moneyText = nullptr;
  ui::Button* button = nullptr;

 private:
  bool InUse() const;

  GameInfoController& progress_;
  Event<const DBShopItems&>::Id buyId_ = 0;
  Event<const DBShopItems&>::Id useId_ = 0;
};

}  // namespace marivex
