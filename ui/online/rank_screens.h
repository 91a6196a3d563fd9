#pragma once

#include <cstdint>
#include <memory>

#include "ui/online/rank_chain.h"
#include "ui/online/rank_info_view.h"

namespace marivex {

class UIManager;
struct ScreenServices;
namespace ui {
class FontLibrary;
class UiObject;
}  // namespace ui

// The world ranking on the screens: its screen registered with the screen manager, the home
// face's ranking button, and game over's rank lines with the chain that fills them after a
// known player's run.
class RankScreens {
 public:
  // `fonts` measures game over's rank line (may be null); it outlives the screens.
  RankScreens(UIManager& manager, const ScreenServices& services, ui::FontLibrary* fonts);
  ~RankScreens();
  RankScreens(const RankScreens&) = delete;
  RankScreens& operator=(const RankScreens&) = delete;

  static RankScreens* Instance() { return s_Instance; }

  // The home face's "Panel_ReadyLeft/Button_Rank" opens the ranking.
  void AttachHome(ui::UiObject& home);
  // Binds game over's rank lines.
  void AttachGameOver(ui::UiObject& gameOver);
  // On every showing of game over: the lines hide and, for a player the service knows, the
  // chain starts over for `bestScore` (a chain still out is dropped).
  void GameOverShown(int32_t bestScore);

  RankInfoView& rankInfo() { return rankInfo_; }
  RankChain* rankChain() const { return chain_.get(); }

 private:
  static RankScreens* s_Instance;
  const ScreenServices& services_;
  ui::FontLibrary* fonts_;
  ui::UiObject* card_ = nullptr;
  ui::UiObject* reviveButton_ = nullptr;
  ui::UiObject* ring_ = nullptr;
  RankInfoView rankInfo_;
  std::unique_ptr<RankChain> chain_;
};

}  // namespace marivex
