#include "ui/economy/shop_item_look.h"

#include <algorithm>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "progress/game_db.h"
#include "progress/game_info_controller.h"

namespace marivex {

const ui::SpriteAtlas* ShopItemLook::atlas = nullptr;

void ShopItemLook::SetIcon(ui::Image& image, const DBShopItems& item) {
  if (atlas == nullptr) {
    image.SetSprite(nullptr);
    return;
  }
  const ui::Sprite* icon = atlas->Find("ItemIcon/" + item.icon);
  // A reward that is no shop item (the coin) shows the UI's own picture of it.
  image.SetSprite(icon != nullptr ? icon : atlas->Find("common/" + item.icon));
}

float ShopItemLook::Progress(const GameInfoController& progress, const DBShopItems& item) {
  const std::optional<ItemRequirement> requirement = progress.RequirementOf(item);
  // A requirement of zero or less counts as no progress, which also keeps the division below away
  // from zero.
  if (!requirement || requirement->need <= 0) return 0.0f;
  // Both counts are cast first, as integer division would drop the fraction: 30 of 40 gives 0.75,
  // and 50 of 40 is capped at 1.
  return std::min(1.0f,
                  static_cast<float>(requirement->have) / static_cast<float>(requirement->need));
}

void ShopItemLook::SetProgress(ui::Image& bar, float progress) {
  ui::UiObject& object = bar.object();
  glm::vec2 scale = object.rect().localScale;
  scale.x = progress;
  object.SetLocalScale(scale);
}

std::optional<STR> ShopItemLook::RequirementTip(const DBShopItems& item) {
  // The order is the priority: an item with both a score and a combo condition gets the score
  // text.
  if (item.needScore > 0) return STR::SHOPNEEDSCORETIP;
  if (item.needCombo > 0) return STR::SHOPNEEDCOMBOTIP;
  if (item.needRewardTimes > 0) return STR::SHOPNEEDREWARDTIMESTIP;
  if (item.needChangeNumberTimes > 0) return STR::SHOPNEEDNUMBERTIP;
  if (item.needChangeSpeedTimes > 0) return STR::SHOPNEEDSPEEDTIP;
  return std::nullopt;
}

}  // namespace marivex
