#include <gtest/gtest.h>

#include <string>

#include "economy_taps.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/player_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/item_shop_item.h"
#include "ui/economy/item_shop_item_group.h"
#include "ui/economy/panel_shop.h"
#include "ui/economy/popup_item.h"
#include "ui/item_currency.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;

class EconomyShop : public testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Frames(2);
  }
  GameInfoController& progress() { return rig.host().progress(); }
  PanelShop& shop() { return rig.Screen<PanelShop>(EconomyConst::PANEL_SHOP); }
  PopupItem& popup() { return rig.Screen<PopupItem>(EconomyConst::POPUP_ITEM); }
  bool PopupShown() {
    return rig.manager().PopupOpen() &&
           rig.manager().lastPopup() == rig.manager().ScreenOf(EconomyConst::POPUP_ITEM);
  }
  void OpenShop() {
    rig.Tap(*rig.canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Shop"));
    ASSERT_TRUE(rig.Current(EconomyConst::PANEL_SHOP));
    rig.Seconds(2.0f);  // slid in, rows built
  }
  ui::UiObject& Rows() {
    return *rig.canvas().root().Find("Panel_Shop/Panel_Center/Panel_Items/ScrollRect/LayoutGroup");
  }
  // The cell showing `item` on the open tab.
  ItemShopItem* Cell(const DBShopItems& wanted) { return testing_screens::ShopCell(rig, wanted); }
  const DBShopItems* First(const std::vector<const DBShopItems*>& group, bool priced) {
    for (const DBShopItems* item : group) {
      if ((item->price > 0) == priced && !progress().IsOwned(item->id)) return item;
    }
    return nullptr;
  }

  ScreensRig rig;
};

TEST_F(EconomyShop, TheHomeButtonOpensTheShopWithItsCountsAndRowsOfThree) {
  const size_t total = progress().Skin.size() + progress().Tail.size() + progress().Road.size();
  OpenShop();
  EXPECT_NEAR(shop().GetRoot()->anchoredPosition().x, 0.0f, 1e-3f);
  // The home count covers all three lists together, three items owned at the start; the count
  // below covers Skin alone, where one is owned.
  EXPECT_EQ(shop().shopButtonText->text(), "3/" + std::to_string(total));
  EXPECT_EQ(shop().unlockNumText->text(), "1/" + std::to_string(progress().Skin.size()));
  // Adding 2 before dividing rounds up to whole rows: 6 items give 2 rows and 7 give 3.
  EXPECT_EQ(Rows().childCount(), (progress().Skin.size() + 2) / 3);
  for (const DBShopItems* item : progress().Skin) {
    ASSERT_NE(Cell(*item), nullptr) << item->id;
  }
  ItemShopItem& inUse = *Cell(*progress().curSkin);
  EXPECT_TRUE(inUse.useSignImage->object().activeSelf());
  EXPECT_TRUE(inUse.getSignImage->object().activeSelf());
  EXPECT_NE(inUse.itemImage->sprite(), nullptr);
}

TEST_F(EconomyShop, TabsSwitchTheListAndBackReturnsHomeAtOnce) {
  OpenShop();
  rig.Tap(shop().tailToggle->object());
  EXPECT_EQ(shop().curStatus, PanelShop::Status::TAIL);
  // The rows are rebuilt over the next frames, so the list is read only after these have run.
  rig.Frames(3);
  EXPECT_EQ(Rows().childCount(), (progress().Tail.size() + 2) / 3);
  // Rows are named after the tab and their index, which shows that they were rebuilt for this tab
  // and not left over from the last.
  EXPECT_EQ(Rows().child(0)->name(), "TAIL0");
  EXPECT_NE(Cell(*progress().Tail.front()), nullptr);
  rig.Tap(shop().roadToggle->object());
  rig.Frames(3);
  EXPECT_EQ(Rows().child(0)->name(), "ROAD0");
  rig.Tap(shop().backButton->object());
  // No frames are run between the tap and this check, unlike the tab switches above, because the
  // way back must not wait for a slide.
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAME));
}

TEST_F(EconomyShop, BuyingWithEnoughCoinsMarksTheCellOwned) {
  const DBShopItems* item = First(progress().Skin, true);
  ASSERT_NE(item, nullptr);
  // Seven coins more than the price, so the remainder shows that exactly the price was taken.
  progress().AddMoney(item->price + 7);
  OpenShop();
  // The same cell is read again after the purchase, so the purchase has to update it in place,
  // without the shop being opened anew.
  ItemShopItem& cell = *Cell(*item);
  EXPECT_TRUE(cell.moneyText->object().activeSelf());
  EXPECT_EQ(cell.moneyText->text(), std::to_string(item->price));
  rig.Tap(cell.button->object());
  ASSERT_TRUE(PopupShown());
  EXPECT_TRUE(popup().buyButton->object().activeSelf());
  EXPECT_EQ(popup().buyButtonText->text(), std::to_string(item->price));
  rig.Tap(popup().buyButton->object());
  EXPECT_FALSE(rig.manager().PopupOpen());
  EXPECT_EQ(progress().money, 7);
  EXPECT_TRUE(progress().IsOwned(item->id));
  EXPECT_TRUE(cell.getSignImage->object().activeSelf());
  EXPECT_FALSE(cell.moneyText->object().activeSelf());
  EXPECT_EQ(shop().moneyItem->text->text(), "7");
}

TEST_F(EconomyShop, BuyingWithoutEnoughCoinsShowsAFadingTipAndKeepsEverything) {
  const DBShopItems* item = First(progress().Skin, true);
  ASSERT_NE(item, nullptr);
  // One coin short, the closest amount that must still be turned down.
  progress().AddMoney(item->price - 1);
  OpenShop();
  rig.Tap(Cell(*item)->button->object());
  rig.Tap(popup().buyButton->object());
  // The popup stays open after the failed purchase, as the tip is shown inside it.
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(popup().tipText->text(), StrData::GetStr(STR::SHOPNOTENOUGHMONEY));
  EXPECT_EQ(progress().money, item->price - 1);
  EXPECT_FALSE(progress().IsOwned(item->id));
  rig.Seconds(0.3f);
  // The tip is still there after 0.3 seconds and its text is emptied by the time a full second has
  // passed.
  EXPECT_FALSE(popup().tipText->text().empty());
  rig.Seconds(0.7f);
  EXPECT_TRUE(popup().tipText->text().empty());
}

TEST_F(EconomyShop, AnUnpricedItemShowsItsProgressTowardTheRequirement) {
  const DBShopItems* item = nullptr;
  for (const DBShopItems* candidate : progress().Skin) {
    // Without a break the last match wins. A requirement of at least 4 keeps the quarter used
    // below at 1 or more in whole numbers.
    if (candidate->price == 0 && candidate->needScore >= 4) item = candidate;
  }
  ASSERT_NE(item, nullptr);
  progress().UpdateScore(item->needScore / 4);
  OpenShop();
  ItemShopItem& cell = *Cell(*item);
  EXPECT_TRUE(cell.pogressBarImage->object().activeSelf());
  // The share is worked out from the rounded quarter, as the shop sees it: a requirement of 50
  // gives a score of 12, a bar scaled to 0.24 and the text 12/50.
  const float share = static_cast<float>(item->needScore / 4) / static_cast<float>(item->needScore);
  EXPECT_NEAR(cell.progressImage->object().rect().localScale.x, share, 1e-4f);
  rig.Tap(cell.button->object());
  EXPECT_EQ(popup().progressText->text(),
            std::to_string(item->needScore / 4) + "/" + std::to_string(item->needScore));
  EXPECT_FALSE(popup().buyButton->object().activeSelf());
  EXPECT_EQ(popup().descText->text(), StrData::GetStr(STR::SHOPNEEDSCORETIP, item->needScore));
}

TEST_F(EconomyShop, TappingAnOwnedCellPutsItToUse) {
  const DBShopItems* item = First(progress().Tail, true);
  ASSERT_NE(item, nullptr);
  progress().AddMoney(item->price);
  // Bought directly through progress with exactly its price, so the cell is already owned when the
  // shop opens.
  ASSERT_TRUE(progress().BuyItem(*item));
  OpenShop();
  rig.Tap(shop().tailToggle->object());
  rig.Frames(3);
  // Taken before the tap, since using the item is what asks for the reload awaited at the end.
  const int loadsBefore = rig.host().worldLoads();
  rig.Tap(Cell(*item)->button->object());
  EXPECT_EQ(progress().curTail->id, item->id);
  // The fallback of -1 tells a value that was never stored from a stored id.
  EXPECT_EQ(rig.store().GetInt("CurTail", -1), item->id);
  // The cell is looked up again instead of being kept from before the tap.
  EXPECT_TRUE(Cell(*item)->useSignImage->object().activeSelf());
  EXPECT_TRUE(rig.Logged("UseItem", "itemId", std::to_string(item->id)));
  ASSERT_TRUE(rig.Until([&] { return rig.host().worldLoads() > loadsBefore; }, 2.0f));
}

TEST_F(EconomyShop, AWorldReloadedUnderTheHomeFaceBindsItsNewBall) {
  const int loadsBefore = rig.host().worldLoads();
  progress().UseItem(*progress().curSkin);  // the world reloads while the home face is current
  ASSERT_TRUE(rig.Until([&] { return rig.host().worldLoads() > loadsBefore; }, 2.0f));
  rig.Frames(1);
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAME));
  // The player is fetched after the reload, so these calls reach the new ball. Score and number
  // get different values, so the label can only show 7 if it follows the number of that ball.
  rig.world().player().AddScore(10);
  rig.world().player().SetNum(7);
  EXPECT_EQ(
      rig.canvas().root().Find("Panel_Game/Panel_PlayeTop/Text_CurNum")->Get<ui::Text>()->text(),
      "7");
}

TEST_F(EconomyShop, ItemsReachedInARunAreAnnouncedOneAfterAnother) {
  // Collected before the score is raised, because afterwards these items count as owned and the
  // filter would drop them.
  std::vector<const DBShopItems*> reachable;
  for (const DBShopItems* item : progress().Skin) {
    if (item->price == 0 && item->needScore > 0 && !progress().IsOwned(item->id)) {
      reachable.push_back(item);
    }
  }
  ASSERT_GE(reachable.size(), 1u);
  progress().UpdateScore(1000000);
  rig.manager().ShowPanel(UIConst::PANEL_GAME);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(popup().status, PopupItem::Status::GetShopItemInfo);
  ASSERT_TRUE(popup().value && popup().value->getResList);
  const size_t shown = popup().value->getResList->size();
  // Only Skin was counted above, while the announcements may also include items from the other
  // lists, so there can be more of them.
  EXPECT_GE(shown, reachable.size());
  // The first announcement is already up, so the loop starts at 1. With three items it taps twice
  // and expects index 1 and then 2, the popup staying open throughout.
  for (size_t i = 1; i < shown; ++i) {
    testing_screens::TapBackdrop(rig, popup().hideButton->object());
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(popup().value->index, static_cast<int32_t>(i));
  }
  // The last announcement offers the button that closes the popup and leads to the shop.
  EXPECT_TRUE(popup().confirmButton->object().activeSelf());
  rig.Tap(popup().confirmButton->object());
  EXPECT_FALSE(rig.manager().PopupOpen());
  EXPECT_TRUE(rig.Current(EconomyConst::PANEL_SHOP));
  for (const DBShopItems* item : reachable) EXPECT_TRUE(progress().IsOwned(item->id));
}

}  // namespace
}  // namespace marivex
