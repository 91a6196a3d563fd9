#pragma once

#include <optional>

#include "progress/str_data.h"

namespace marivex {

class GameInfoController;
struct DBShopItems;
namespace ui {
class Image;
class SpriteAtlas;
}  // namespace ui

// How a shop item is drawn wherever it shows: its icon, and for an item won by achievement the
// share of the requirement reached and the text that names the requirement.
struct ShopItemLook {
  // Icons live in the UI atlas as "ItemIcon/<icon>"; a missing one leaves the picture empty.
  static void SetIcon(ui::Image& image, const DBShopItems& item);
  // The counter over the requirement, capped at 1; 0 without a requirement.
  static float Progress(const GameInfoController& progress, const DBShopItems& item);
  // Sets the horizontal scale of the progress picture, keeping the others.
  static void SetProgress(ui::Image& bar, float progress);
  // The text of the item's first positive condition; nothing when it has none.
  static std::optional<STR> RequirementTip(const DBShopItems& item);

  static const ui::SpriteAtlas* atlas;  // the UI atlas, set by the economy screens
};

}  // namespace marivex
