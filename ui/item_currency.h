#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/event.h"
#include "ui/iscreen.h"

namespace marivex {

namespace ui {
class Text;
}
class GameInfoController;
struct DBShopItems;

// The coin counter: the balance it shows, kept by the widget and moved by the store's coin and
// purchase events. With `isDelayChange` the text changes only when its owner says the coins
// have landed.
class ItemCurrency : public IScreen {
 public:
  explicit ItemCurrency(GameInfoController& progress) : progress_(progress) {}
  ~ItemCurrency() override;

  void Init(ui::UiObject& root) override;
  void Show() override { OnMoneyChanged(); }
  void OnMoneyChanged();
  void AddMoney(int32_t addMoney);
  void BuyItem(const DBShopItems& item);

  ui::Text* text = nullptr;
  int32_t money = 0;
  bool isDelayChange = false;
  std::function<void()> addMoneyCB;

 private:
  GameInfoController& progress_;
  Event<int32_t>::Id addMoneyId_ = 0;
  Event<const DBShopItems&>::Id buyItemId_ = 0;
};

}  // namespace marivex
