#include "ui/online/panel_rank.h"

#include <any>

#include "net/json_parser.h"
#include "net/messager.h"
#include "net/net_engine_manager.h"
#include "net/player_manager.h"
#include "net/service_client.h"
#include "platform/core/log.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/widgets.h"
#include "progress/str_data.h"
#include "ui/online/item_ranking.h"
#include "ui/online/online_const.h"
#include "ui/online/rank_texts.h"
#include "ui/sprite_manager.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace {
constexpr const char* kRankList = "rank/rankList";
constexpr const char* kFindByUserId = "role/findByUserId";
}  // namespace

PanelRank::PanelRank(const ScreenServices& services) : services_(services) {}

PanelRank::~PanelRank() {
  if (services_.online) services_.online->messager().onUnreachable.Remove(unreachableId_);
}

void PanelRank::Init(ui::UiObject& object) {
  ui::UiObject& top = UIUtils::Object(object, "Panel_Top");
  ui::UiObject& center = UIUtils::Object(object, "Panel_Center");
  backButton = &UIUtils::Widget<ui::Button>(top, "Button_Back");
  titleText = &UIUtils::Widget<ui::Text>(top, "Text_Title");
  noDataTipText = &UIUtils::Widget<ui::Text>(center, "Text_NoDataTip");
  noDataTipBack_ = &UIUtils::Object(center, "Image_NoDataTipBack");
  rankTitleText = &UIUtils::Widget<ui::Text>(center, "Panel_Header/Text_Rank");
  nameTitleText = &UIUtils::Widget<ui::Text>(center, "Panel_Header/Text_Name");
  scoreTitleText = &UIUtils::Widget<ui::Text>(center, "Panel_Header/Text_Score");
  scrollRect_ = &UIUtils::Object(center, "ScrollRect");
  itemTemplate =
      &UIManager::Instance()->loadUIInstance(center, std::string("Items/") + ItemRanking::kName);
  itemTemplate->SetActive(false);
  InitTexts();
  backButton->onClick.Add([] { UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME); });
  if (services_.online) {
    unreachableId_ = services_.online->messager().onUnreachable.Add(
        [this](const std::string& path) { OnUnreachable(path); });
  }
}

void PanelRank::InitTexts() {
  titleText->SetText(StrData::GetStr(STR::RANKING_TITLE));
  rankTitleText->SetText(StrData::GetStr(STR::RANKING_RANK));
  nameTitleText->SetText(StrData::GetStr(STR::RANKING_NAME));
  scoreTitleText->SetText(StrData::GetStr(STR::RANKING_SCORE));
}

void PanelRank::Show() {
  InitTexts();
  HideTip();
  net::ServiceClient& online = *services_.online;
  if (online.players().SelfInfo().uid != 0) {
    GetWorldRankList();
    return;
  }
  waiting_ = true;
  online.messager().FindByUserId(
      online.engine().LookupKey(), [this](const std::string& text) { QuickLoginSuccess(text); },
      [this](const std::string& text) { QuickLoginFail(text); });
}

void PanelRank::QuickLoginSuccess(const std::string& text) {
  // A reply that names no player is as good as none: offer registration.
  if (!services_.online->players().AdoptPlayer(text)) {
    QuickLoginFail(text);
    return;
  }
  GetWorldRankList();
}

void PanelRank::QuickLoginFail(const std::string& /*text*/) {
  waiting_ = false;
  UIManager::Instance()->ShowPopup(OnlineConst::POPUP_NEWREGISTER);
}

void PanelRank::GetWorldRankList() {
  HideTip();
  waiting_ = true;
  services_.online->messager().RankList(
      RANK_POINT_TYPE_0, true, [this](const std::string& text) { OnGetWorldRankListSuccess(text); },
      [this](const std::string& text) { OnGetWorldRankListFail(text); });
}

void PanelRank::OnGetWorldRankListSuccess(const std::string& text) {
  auto list = net::JsonParser::ToObject<net::DataRankListWorld>(text);
  // An answer without a list is no ranking: the rows there are stay, the tip says why.
  if (!list) {
    OnGetWorldRankListFail(text);
    return;
  }
  waiting_ = false;
  CreatePlayerItems(std::move(*list));
}

void PanelRank::OnGetWorldRankListFail(const std::string& /*text*/) {
  waiting_ = false;
  ShowTip(StrData::GetStr(STR::RANKGETDATAFAIL));
}

void PanelRank::OnUnreachable(const std::string& path) {
  if (!waiting_ || (path != kRankList && path != kFindByUserId)) return;
  waiting_ = false;
  ShowTip(RankTexts::ServiceUnreachable());
}

void PanelRank::ShowTip(const std::string& text) {
  noDataTipText->SetText(text);
  noDataTipText->object().SetActive(true);
  noDataTipBack_->SetActive(true);
}

void PanelRank::HideTip() {
  noDataTipText->object().SetActive(false);
  noDataTipBack_->SetActive(false);
}

int PanelRank::RowCount(const net::DataRankListWorld& list) {
  return static_cast<int>(list.top.size() + list.my.size()) + (list.my.empty() ? 0 : 1);
}

void PanelRank::CreatePlayerItems(net::DataRankListWorld list) {
  topRankArray = std::move(list.top);
  myRankArray = std::move(list.my);
  const int rows = RowCount({topRankArray, myRankArray});
  auto* scroll = scrollRect_->Get<ui::LoopScrollRect>();
  if (!scroll) {
    scroll = &scrollRect_->Add<ui::LoopScrollRect>();
    scroll->Init(*scrollRect_);
  }
  std::string error;
  // The list refills only the rows it has for a data set it already shows, so a reply with
  // another count has the rows made again.
  if (scroll->dataName() == kDataName && scroll->maxIndex() != rows &&
      !scroll->InitValue(ui::loopScrollRectData{itemTemplate, 0, {}, ""}, error)) {
    throw UiBindError(error);
  }
  ui::loopScrollRectData data;
  data.itemTemplate = itemTemplate;
  data.itmeCount = rows;
  data.name = kDataName;
  data.UpdateListItem = [this](ui::UiObject& layout, const std::string& itemName, int index) {
    UpdateListItem(layout, itemName, index);
  };
  if (!scroll->InitValue(data, error)) throw UiBindError(error);
}

void PanelRank::UpdateListItem(ui::UiObject& layout, const std::string& itemName, int index) {
  const int topCount = static_cast<int>(topRankArray.size());
  ItemRanking::Data data;
  if (index == topCount) {
    data.isLine = true;
  } else {
    const std::size_t at =
        static_cast<std::size_t>(index < topCount ? index : index - topCount - 1);
    const net::DataRank* entry = index < topCount
                                     ? &topRankArray[at]
                                     : (at < myRankArray.size() ? &myRankArray[at] : nullptr);
    if (!entry) return;
    data.rank = entry->rank;
    data.nickname = entry->nickname.value_or("");
    data.point = entry->point;
    data.isMine = entry->uid == services_.online->players().SelfInfo().uid;
    // Crowns go by place, not by row: the rows round the player start again at 1 otherwise,
    // and players on the same score share their crown.
    data.rankIcon = SpriteManager::Instance()->GetRankCrown(entry->rank);
  }
  ui::UiObject& row = UIUtils::Object(layout, itemName);
  const std::any shown = data;
  if (auto* item = row.Get<ItemRanking>()) {
    item->InitValue(shown);
  } else {
    UIUtils::Attach<ItemRanking>(row, &shown);
  }
}

}  // namespace marivex
