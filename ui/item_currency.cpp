/*
 * Copies the store's balance once in Init, then follows it through coin and purchase events until
 * the destructor unsubscribes.
 */
#include "ui/item_currency.h"

#include <string>

#include "platform/ui/graphic.h"
#include "progress/game_info_controller.h"
#include "ui/ui_utils.h"

namespace marivex {

ItemCurrency::~ItemCurrency() {
  progress_.AddMoneyEvent.Remove(addMoneyId_);
  progress_.BuyItemEvent.Remove(buyItemId_);
}

void ItemCurrency::Init(ui::UiObject& object) {
  text = &UIUtils::Widget<ui::Text>(object, "Text");
  money = progress_.money;
  isDelayChange = false;
  addMoneyId_ = progress_.AddMoneyEvent.Add([this](int32_t coins) { AddMoney(coins); });
  buyItemId_ = progress_.BuyItemEvent.Add([this](const DBShopItems& item) { BuyItem(item); });
}

void ItemCurrency::OnMoneyChanged() {
  text->SetText(std::to_string(money));
}

void ItemCurrency::AddMoney(int32_t addMoney) {
  money += addMoney;
  // The callback finds the balance already raised but the text still old.
  if (addMoneyCB) addMoneyCB();
  if (!isDelayChange) OnMoneyChanged();
}

void ItemCurrency::BuyItem(const DBShopItems& item) {
  // A purchase shows at once even with isDelayChange set, and brings out any coins still held
  // back.
  money -= item.price;
  OnMoneyChanged();
}

}  // namespace marivex
