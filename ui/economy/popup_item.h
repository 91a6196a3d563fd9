#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "progress/game_res.h"
#include "ui/iscreen.h"

namespace marivex {

class GameInfoController;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// The item popup: a shop item's details with its price or its progress (ShowInfo), an item just
// won by achievement (GetShopItemInfo; a list of them is shown one after another), or coins or
// items granted with a count (GetItemInfo). Buying refuses with a fading tip when coins are short.
class PopupItem : public PopupSpace {
 public:
  enum class Status { ShowInfo = 0, GetShopItemInfo = 1, GetItemInfo = 2 };
  struct Value {
    GameRes res;
    std::optional<std::vector<GameRes>> getResList;
    Status status = Status::ShowInfo;
    int32_t index = 0;      // of `res` in `getResList`
    glm::vec2 position{0};  // canvas position of the cell's picture, where the unlock plays
  };
  static constexpr float kTipFadeRate = 2.0f;  // alpha per second
  static constexpr float kTipHold = 0.5f;      // seconds fully shown before it clears
  static constexpr float kFailedTipAlpha = 0.3f;

  explicit PopupItem(GameInfoController& progress) : progress_(progress) {}

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;
  void Update(float deltaTime) override;

  void OnHide();
  void OnConfirm();
  void OnBuy();

  std::optional<Value> value;
  Status status = Status::ShowInfo;
  ui::Button* hideButton = nullptr;
  ui::Button* confirmButton = nullptr;
  ui::Button* buyButton = nullptr;
  ui::Text* descText = nullptr;
  ui::Text* progressText = nullptr;
  ui::Text* buyButtonText = nullptr;
  ui::Text* numText = nullptr;
  ui::Text* tipText = nullptr;
  ui::Image* pogressBarImage = nullptr;
  ui::Image* progressImage = nullptr;

 private:
  void ShowGot(const Value& shown);
  void ShowInfo();
  void MoveTo(ui::UiObject& object, const ui::UiObject& point);

  GameInfoController& progress_;
  std::optional<DBShopItems> item;
  int32_t num = 0;
  glm::vec2 position{0};
  ui::UiObject* itemShowPoint = nullptr;
  ui::UiObject* descShowPoint = nullptr;
  ui::UiObject* itemGetPoint = nullptr;
  ui::UiObject* descGetPoint = nullptr;
  ui::Image* itemImageBg = nullptr;
  ui::Image* itemImage = nullptr;
  ui::Text* confirmBtnText = nullptr;
  glm::vec2 tipPoint{0};
  float tipTimer = 0;  // seconds the tip has been fully shown
};

}  // namespace marivex
