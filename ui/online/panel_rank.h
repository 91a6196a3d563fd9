#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records.h"
#include "platform/core/event.h"
#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class Text;
}  // namespace ui

// The world ranking of best scores: the top list, then, when the service sends the rows round
// the player, a "My Rank" separator and those rows; the player's own rows are highlighted. A
// player without an identity is looked up by device first and, when the service knows nobody
// for this device, offered registration.
class PanelRank : public IScreen {
 public:
  static constexpr int32_t RANK_POINT_TYPE_0 = 1;
  static constexpr const char* kDataName = "Rank";

  explicit PanelRank(const ScreenServices& services);
  ~PanelRank() override;

  void Init(ui::UiObject& root) override;
  void Show() override;

  void InitTexts();
  void QuickLoginSuccess(const std::string& text);
  void QuickLoginFail(const std::string& text);
  void GetWorldRankList();
  void OnGetWorldRankListSuccess(const std::string& text);
  void OnGetWorldRankListFail(const std::string& text);
  void CreatePlayerItems(net::DataRankListWorld list);
  void UpdateListItem(ui::UiObject& layout, const std::string& itemName, int index);

  // Rows the list shows for a reply: the top list, the separator when the player's rows
  // follow, then those rows.
  static int RowCount(const net::DataRankListWorld& list);

  ui::Button* backButton = nullptr;
  ui::Text* titleText = nullptr;
  ui::Text* noDataTipText = nullptr;
  ui::Text* rankTitleText = nullptr;
  ui::Text* nameTitleText = nullptr;
  ui::Text* scoreTitleText = nullptr;
  std::vector<net::DataRank> topRankArray;
  std::vector<net::DataRank> myRankArray;
  ui::UiObject* itemTemplate = nullptr;

 private:
  // The tip stands on a dark card over the rows, which may still show.
  void ShowTip(const std::string& text);
  void HideTip();
  // A call of this screen ended without an answer: say so instead of waiting for ever.
  void OnUnreachable(const std::string& path);

  const ScreenServices& services_;
  ui::UiObject* scrollRect_ = nullptr;
  ui::UiObject* noDataTipBack_ = nullptr;
  bool waiting_ = false;  // a lookup or a ranking request of this screen is out
  Event<const std::string&>::Id unreachableId_ = 0;
};

}  // namespace marivex
