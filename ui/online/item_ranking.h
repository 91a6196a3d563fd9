#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"
#include "ui/iscreen.h"

namespace marivex {

namespace ui {
struct Sprite;
}

// One row of the world ranking: an entry (rank, crown, name, score; the player's own one
// highlighted) or the "My Rank" separator between the top list and the rows round the player.
class ItemRanking : public IScreen {
 public:
  static constexpr const char* kName = "Item_Ranking";
  static constexpr int DEFAULT_BG_INDEX = 4;

  struct Data {
    int32_t rank = 0;
    const ui::Sprite* rankIcon = nullptr;  // the crown, or none
    std::string nickname;
    int32_t point = 0;
    bool isLine = false;  // the separator row
    bool isMine = false;  // the player's own entry
  };

  // Background and text colours of an own entry and of any other.
  static constexpr ui::Color kMineBackground{1.0f, 235.0f / 255.0f, 127.0f / 255.0f, 1.0f};
  static constexpr ui::Color kMineText{162.0f / 255.0f, 64.0f / 255.0f, 17.0f / 255.0f, 1.0f};
  static constexpr ui::Color kOtherBackground{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr ui::Color kOtherText{52.0f / 255.0f, 71.0f / 255.0f, 73.0f / 255.0f, 1.0f};

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;

  ui::UiObject* infoRoot = nullptr;
  ui::UiObject* lineRoot = nullptr;
  ui::Text* textTitle = nullptr;
  ui::Text* textName = nullptr;
  ui::Text* textRank = nullptr;
  ui::Image* imageRank = nullptr;
  ui::Text* textScore = nullptr;
  ui::Image* imageBG = nullptr;
  ui::Text* myRankText = nullptr;

 private:
  void ShowEntry(const Data& data);
  float rankTextY_ = 0;  // the number's authored height in the row
  float crownY_ = 0;
};

}  // namespace marivex
