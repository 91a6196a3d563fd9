#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

class GameInfoController;
class ItemCurrency;
struct DBShopItems;
namespace ui {
class Button;
class Text;
class Toggle;
}  // namespace ui

// The shop: three tabs of ball skins, tails and road textures in rows of three cells in the
// recycling list, the owned counts and the coin counter. It slides in from the left and jumps
// back out to the home face.
class PanelShop : public IScreen {
 public:
  enum class Status { SKIN = 0, TAIL = 1, ROAD = 2 };
  static constexpr float kSlideSeconds = 0.2f;     // time constant of the slide
  static constexpr float kTallScreenDrop = 40.0f;  // units the list moves down on a tall screen

  explicit PanelShop(const ScreenServices& services) : services_(services) {}

  void Init(ui::UiObject& root) override;
  void Show() override;
  void Update(float deltaTime) override;

  void UpdateCurList();
  void UpdateScorllRect();
  void SelectTab(Status status);
  static const char* StatusName(Status status);
  // "owned/total" over the three groups, as counted at start-up.
  static std::string OwnedOfAll(const GameInfoController& progress);

  Status curStatus = Status::SKIN;
  std::vector<const DBShopItems*> curItemList;
  bool isShow = false;
  glm::vec2 hidePoint{-800.0f, 0.0f};
  ui::Button* backButton = nullptr;
  ui::Toggle* skinToggle = nullptr;
  ui::Toggle* tailToggle = nullptr;
  ui::Toggle* roadToggle = nullptr;
  ui::Text* shopButtonText = nullptr;
  ui::Text* unlockNumText = nullptr;
  ui::UiObject* itemsPanel = nullptr;
  ItemCurrency* moneyItem = nullptr;

 private:
  void Bind(ui::UiObject& object);
  void InitTexts();
  void InitEvents();
  void UpdateListItem(ui::UiObject& layout, const std::string& itemName, int index);

  const ScreenServices& services_;
  ui::Text* skinBtnText = nullptr;
  ui::Text* tailBtnText = nullptr;
  ui::Text* roadBtnText = nullptr;
  ui::UiObject* itemTemplate = nullptr;
  ui::UiObject* scrollRect = nullptr;
};

}  // namespace marivex
