/*
 * Builds the shop panel once, then turns the chosen tab into list rows and moves the panel in and
 * out. A tab change goes through SelectTab, which refills curItemList before UpdateScorllRect
 * gives the list its row count; the list then calls UpdateListItem, which cuts its row out of that
 * same vector. isShow decides which end Update drives the panel to.
 */
#include "ui/economy/panel_shop.h"

#include <any>
#include <cmath>

#include "platform/ui/controls.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/run_host.h"
#include "ui/economy/item_shop_item_group.h"
#include "ui/item_currency.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
constexpr glm::ivec2 kTallScreen{1125, 2436};  // pixels
constexpr const char* kTabs = "Panel_Top/ScrollRect/LayoutGroup/";
}  // namespace

void PanelShop::Bind(ui::UiObject& object) {
  backButton = &UIUtils::Widget<ui::Button>(object, "Panel_Top/Button_Back");
  const std::string tabs = kTabs;
  skinToggle = &UIUtils::Widget<ui::Toggle>(object, tabs + "Toggle_Skin");
  tailToggle = &UIUtils::Widget<ui::Toggle>(object, tabs + "Toggle_Tail");
  roadToggle = &UIUtils::Widget<ui::Toggle>(object, tabs + "Toggle_Road");
  skinBtnText = &UIUtils::Widget<ui::Text>(object, tabs + "Toggle_Skin/Label");
  tailBtnText = &UIUtils::Widget<ui::Text>(object, tabs + "Toggle_Tail/Label");
  roadBtnText = &UIUtils::Widget<ui::Text>(object, tabs + "Toggle_Road/Label");
  shopButtonText = &UIUtils::Widget<ui::Text>(object, "Button_Shop/Text");
  itemsPanel = &UIUtils::Object(object, "Panel_Center/Panel_Items");
  // Looked up below itemsPanel, which therefore has to be bound first.
  scrollRect = &UIUtils::Object(*itemsPanel, "ScrollRect");
  unlockNumText = &UIUtils::Widget<ui::Text>(object, "Panel_Center/Panel_Tip/Text_UnlockNum");
}

void PanelShop::Init(ui::UiObject& object) {
  Bind(object);
  UIManager& manager = *UIManager::Instance();
  moneyItem = &manager.loadItem<ItemCurrency>(
      UIUtils::Object(object, "Panel_Center/Panel_Tip/Panel_Currency"), "Item_Currency", nullptr,
      services_.host->progress());
  itemTemplate =
      &manager.loadUIInstance(*itemsPanel, std::string("Items/") + ItemShopItemGroup::kName);
  // The model row stays hidden; the list receives it as its itemTemplate.
  itemTemplate->SetActive(false);
  curStatus = Status::SKIN;
  object.SetAnchoredPosition(hidePoint);
  // The size is cut to whole pixels and must match exactly, so other tall screens keep the normal
  // layout.
  if (glm::ivec2(manager.canvas().screenSize()) == kTallScreen) {
    scrollRect->SetAnchoredPosition(scrollRect->anchoredPosition() -
                                    glm::vec2(0.0f, kTallScreenDrop));
  }
  InitTexts();
  InitEvents();
  // Prepares the records and the unlocked count only; the list itself is set up on the first Show.
  UpdateCurList();
}

void PanelShop::InitTexts() {
  skinBtnText->SetText(StrData::GetStr(STR::SKIN));
  tailBtnText->SetText(StrData::GetStr(STR::TAIL));
  roadBtnText->SetText(StrData::GetStr(STR::ROAD));
}

void PanelShop::InitEvents() {
  // Placed at the hidden point at once, the panel is at distance 0 from its target, so the next
  // Update with a positive deltaTime brings up the home panel.
  backButton->onClick.Add([this] {
    isShow = false;
    GetRoot()->SetAnchoredPosition(hidePoint);
  });
  const std::pair<ui::Toggle*, Status> tabs[] = {
      {skinToggle, Status::SKIN}, {tailToggle, Status::TAIL}, {roadToggle, Status::ROAD}};
  for (const auto& [toggle, status] : tabs) {
    // The init capture copies the tab's status, since the handler outlives this loop.
    toggle->onValueChanged.Add([this, status = status](bool on) {
      // Ignores the tab being switched off and a repeated choice of the current one, so the list
      // is rebuilt once per real change.
      if (on && curStatus != status) SelectTab(status);
    });
  }
}

void PanelShop::SelectTab(Status status) {
  curStatus = status;
  UpdateCurList();
  UpdateScorllRect();
}

const char* PanelShop::StatusName(Status status) {
  switch (status) {
    case Status::SKIN:
      return "SKIN";
    case Status::TAIL:
      return "TAIL";
    case Status::ROAD:
      return "ROAD";
  }
  return "";
}

void PanelShop::Show() {
  shopButtonText->SetText(OwnedOfAll(services_.host->progress()));
  UpdateScorllRect();
  moneyItem->Show();
  isShow = true;
}

// With 2 of 9 skins, 1 of 6 tails and 3 of 5 roads owned this gives "6/20".
std::string PanelShop::OwnedOfAll(const GameInfoController& progress) {
  const int32_t owned = progress.unlockSkinNum + progress.unlockTailNum + progress.unlockRoadNum;
  const size_t total = progress.Skin.size() + progress.Tail.size() + progress.Road.size();
  return std::to_string(owned) + "/" + std::to_string(total);
}

void PanelShop::UpdateCurList() {
  const GameInfoController& progress = services_.host->progress();
  int32_t unlocked = 0;
  switch (curStatus) {
    case Status::SKIN:
      curItemList = progress.Skin;
      unlocked = progress.unlockSkinNum;
      break;
    case Status::TAIL:
      curItemList = progress.Tail;
      unlocked = progress.unlockTailNum;
      break;
    case Status::ROAD:
      curItemList = progress.Road;
      unlocked = progress.unlockRoadNum;
      break;
  }
  unlockNumText->SetText(std::to_string(unlocked) + "/" + std::to_string(curItemList.size()));
}

void PanelShop::UpdateScorllRect() {
  // The list component is added on the first call and reused later, when just its data is
  // replaced.
  auto* list = scrollRect->Get<ui::LoopScrollRect>();
  if (!list) {
    list = &scrollRect->Add<ui::LoopScrollRect>();
    list->Init(*scrollRect);
  }
  ui::loopScrollRectData data;
  data.itemTemplate = itemTemplate;
  // Rounds up to whole rows of three: 7 items give (7 + 2) / 3 = 3 rows, 6 give 2, and none give
  // 0.
  data.itmeCount = static_cast<int>((curItemList.size() + 2) / 3);
  data.name = StatusName(curStatus);
  // The handler reads curItemList when it is called, not now, so the vector has to stay in step
  // with the row count given here.
  data.UpdateListItem = [this](ui::UiObject& layout, const std::string& itemName, int index) {
    UpdateListItem(layout, itemName, index);
  };
  std::string error;
  if (!list->InitValue(data, error)) throw UiBindError(error);
}

void PanelShop::UpdateListItem(ui::UiObject& layout, const std::string& itemName, int index) {
  ui::UiObject& row = UIUtils::Object(layout, itemName);
  std::vector<const DBShopItems*> records;
  // With 7 items, row 2 starts at index 6 and gets one record, the first bound stopping the loop
  // at the end of the list.
  for (size_t i = static_cast<size_t>(index) * 3;
       i < curItemList.size() && i < static_cast<size_t>(index) * 3 + 3; ++i) {
    records.push_back(curItemList[i]);
  }
  // The wrapped type has to be exactly this vector type, since ItemShopItemGroup ignores data it
  // cannot cast.
  const std::any data = records;
  // A recycled row already carries its group and is refilled; a new one gets the component
  // attached.
  if (auto* group = row.Get<ItemShopItemGroup>()) {
    group->InitValue(data);
  } else {
    UIUtils::Attach<ItemShopItemGroup>(row, &data, services_.host->progress());
  }
}

// Slides toward the open or the hidden place, an exponential approach; once hidden the home face
// takes over.
void PanelShop::Update(float deltaTime) {
  // A frame of 0.02 s gives 0.1, so a panel at -800 moves a tenth of the way to 0, to -720.
  const float rate = deltaTime / kSlideSeconds;
  ui::UiObject& object = *GetRoot();
  const glm::vec2 position = object.anchoredPosition();
  const glm::vec2 target = isShow ? glm::vec2(0.0f) : hidePoint;
  // The rate doubles as the snap distance, which ends an approach that would otherwise only keep
  // getting closer. Comparing x is enough while both places have the same y.
  if (std::abs(position.x - target.x) < rate) {
    object.SetAnchoredPosition(target);
    if (!isShow) UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME);
    return;
  }
  object.SetAnchoredPosition(position + (target - position) * rate);
}

}  // namespace marivex
