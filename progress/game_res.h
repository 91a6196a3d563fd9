#pragma once

#include <cstdint>

#include "progress/game_db.h"

namespace marivex {

// A granted shop item and how many of it.
struct GameRes {
  GameRes(const DBShopItems& grantedItem, int32_t count) : item(grantedItem), num(count) {}
  DBShopItems item;
  int32_t num;
};

}  // namespace marivex
