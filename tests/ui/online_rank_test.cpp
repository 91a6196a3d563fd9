#include <gtest/gtest.h>

#include <set>

#include "net/net_ui.h"
#include "online_rig.h"
#include "platform/device/device.h"
#include "platform/ui/graphic.h"
#include "platform/ui/loop_scroll_rect.h"
#include "progress/str_data.h"
#include "ui/online/item_ranking.h"
#include "ui/online/panel_rank.h"
#include "ui/online/rank_texts.h"
#include "ui/sprite_manager.h"

namespace marivex {
namespace {

using testing_screens::OnlineService;
using testing_screens::ScreensRig;
using testing_screens::UntilAnswered;

ui::UiObject& Rows(ScreensRig& rig) {
  return *rig.canvas().root().Find("Panel_Rank/Panel_Center/ScrollRect/LayoutGroup");
}

PanelRank& Rank(ScreensRig& rig) {
  return rig.Screen<PanelRank>(OnlineConst::PANEL_RANK);
}

// Opens the ranking from the home face's button and waits for its rows (`rows` of them) or tip.
void OpenRanking(ScreensRig& rig) {
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  if (rig.manager().PopupOpen()) rig.manager().HidePopup();
  rig.Tap(*rig.canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Rank"));
  ASSERT_TRUE(rig.Current(OnlineConst::PANEL_RANK));
}

bool Shows(ScreensRig& rig, std::size_t rows) {
  auto* list = rig.canvas().root().Find("Panel_Rank/Panel_Center/ScrollRect");
  const auto* scroll = list->Get<ui::LoopScrollRect>();
  return scroll && !scroll->rebuilding() && Rows(rig).childCount() == rows;
}

struct RowLook {
  bool line = false;
  int rank = 0;
  std::string name;
  bool mine = false;
  const char* crown = nullptr;  // the atlas picture, or none
};

const RowLook kLine{true, 0, "", false, nullptr};

void ExpectRows(ScreensRig& rig, const std::vector<RowLook>& looks) {
  ASSERT_EQ(Rows(rig).childCount(), looks.size());
  const SpriteManager& sprites = *SpriteManager::Instance();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const RowLook& look = looks[i];
    ui::UiObject& row = *Rows(rig).child(i);
    EXPECT_EQ(row.name(), "Rank" + std::to_string(i));
    auto& item = *row.Get<ItemRanking>();
    ASSERT_EQ(item.lineRoot->activeSelf(), look.line) << i;
    EXPECT_NE(item.infoRoot->activeSelf(), look.line) << i;
    if (look.line) {
      EXPECT_EQ(item.myRankText->text(), StrData::GetStr(STR::MY_RANK));
      continue;
    }
    EXPECT_EQ(item.textRank->text(), std::to_string(look.rank)) << i;
    EXPECT_EQ(item.textName->text(), look.name) << i;
    EXPECT_EQ(item.imageBG->color,
              look.mine ? ItemRanking::kMineBackground : ItemRanking::kOtherBackground)
        << i;
    EXPECT_EQ(item.textName->color, look.mine ? ItemRanking::kMineText : ItemRanking::kOtherText);
    EXPECT_EQ(item.imageRank->object().activeSelf(), look.crown != nullptr) << i;
    if (look.crown) {
      const int place = look.crown[std::string_view(look.crown).size() - 1] - '0';
      EXPECT_EQ(item.imageRank->sprite(), sprites.GetRankCrown(place)) << i;
    }
  }
}

// Six players with a tie at second place; the top list holds three. The rows round the player
// start at first place again, and crowns go by place there too.
TEST(OnlineRank, ShowsTheTopListTheSeparatorAndThePlayersRowsHighlighted) {
  OnlineService service({"--top-rows", "3"});
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  test::RankedPlayer(service.process(), "b", "Bo", 800);
  test::RankedPlayer(service.process(), "c", "Cy", 800);
  test::RankedPlayer(service.process(), "d", "Di", 500);
  test::RankedPlayer(service.process(), "e", "Ed", 400);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  const net::PlayerInfo self = testing_screens::SignIn(rig, service, "Me", 300);
  OpenRanking(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Shows(rig, 10); }));
  const char* first = "ranking/crown_1";
  const char* second = "ranking/crown_2";
  ExpectRows(rig, {{false, 1, "Ada", false, first},
                   {false, 2, "Bo", false, second},
                   {false, 2, "Cy", false, second},
                   kLine,
                   {false, 1, "Ada", false, first},
                   {false, 2, "Bo", false, second},
                   {false, 2, "Cy", false, second},
                   {false, 4, "Di", false, nullptr},
                   {false, 5, "Ed", false, nullptr},
                   {false, 6, "Me", true, nullptr}});
  EXPECT_FALSE(Rank(rig).noDataTipText->object().activeSelf());

  // The player climbs into the top list and one more player joins: the rows follow the new
  // count, and the player's row is highlighted inside the top list as well.
  test::UploadBest(service.process(), self, 850);
  test::RankedPlayer(service.process(), "f", "Fay", 100);
  rig.Tap(Rank(rig).backButton->object());
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAME));
  OpenRanking(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Shows(rig, 11); }));
  ExpectRows(rig, {{false, 1, "Ada", false, first},
                   {false, 2, "Me", true, second},
                   {false, 3, "Bo", false, "ranking/crown_3"},
                   kLine,
                   {false, 1, "Ada", false, first},
                   {false, 2, "Me", true, second},
                   {false, 3, "Bo", false, "ranking/crown_3"},
                   {false, 3, "Cy", false, "ranking/crown_3"},
                   {false, 5, "Di", false, nullptr},
                   {false, 6, "Ed", false, nullptr},
                   {false, 7, "Fay", false, nullptr}});
}

TEST(OnlineRank, RowCountsFollowTheReply) {
  auto rows = [](std::size_t top, std::size_t my) {
    net::DataRankListWorld list;
    list.top.resize(top);
    list.my.resize(my);
    return PanelRank::RowCount(list);
  };
  EXPECT_EQ(rows(50, 0), 50);
  EXPECT_EQ(rows(50, 5), 56);
  EXPECT_EQ(rows(0, 3), 4);
  EXPECT_EQ(rows(0, 0), 0);
}

// A player the game does not know yet is looked up by this device's key first.
TEST(OnlineRank, AnUnknownPlayerIsLookedUpByDevice) {
  OnlineService service;
  const net::PlayerInfo known =
      test::RankedPlayer(service.process(), ScreensRig::kDeviceId, "Dev", 640);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  // The start-up lookup may already have found the player; forget it.
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.online().messager().InFlight() == 0; }));
  rig.online().players().SetSelfInfo(net::PlayerInfo{});
  OpenRanking(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Shows(rig, 3); }));
  EXPECT_EQ(rig.online().players().SelfInfo().uid, known.uid);
  ExpectRows(rig, {{false, 1, "Dev", true, "ranking/crown_1"},
                   kLine,
                   {false, 1, "Dev", true, "ranking/crown_1"}});
  EXPECT_FALSE(rig.manager().PopupOpen());
}

// With no player for this device the registration popup opens over the ranking.
TEST(OnlineRank, NoPlayerForTheDeviceOffersRegistration) {
  OnlineService service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  testing_screens::EnsureRegistrationPopup(rig);
  OpenRanking(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.manager().PopupOpen(); }));
  EXPECT_EQ(rig.manager().lastPopup(), rig.manager().ScreenOf(OnlineConst::POPUP_NEWREGISTER));
  EXPECT_TRUE(rig.Current(OnlineConst::PANEL_RANK));
  EXPECT_EQ(rig.online().players().SelfInfo().uid, 0);
  EXPECT_EQ(Rows(rig).childCount(), 0u);
}

// A lookup answered with success but no player names nobody: registration is offered.
TEST(OnlineRank, ALookupAnsweredWithoutAPlayerOffersRegistration) {
  OnlineService service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  testing_screens::EnsureRegistrationPopup(rig);
  OpenRanking(rig);
  for (const char* reply : {"", "{}", "{\"uid\":0}"}) {
    rig.manager().HidePopup();
    Rank(rig).QuickLoginSuccess(reply);
    EXPECT_TRUE(rig.manager().PopupOpen()) << reply;
    EXPECT_EQ(rig.online().players().SelfInfo().uid, 0) << reply;
  }
}

// A refusal says the ranking could not be loaded; the rows shown before stay.
TEST(OnlineRank, ARefusedRequestShowsTheFailureTipAndKeepsTheRows) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  testing_screens::SignIn(rig, service, "Me", 10);
  OpenRanking(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Shows(rig, 5); }));
  rig.Tap(Rank(rig).backButton->object());
  // A uid the service never registered, so the envelope's signature cannot hold.
  net::PlayerInfo stranger;
  stranger.uid = 987654321;
  rig.online().players().SetSelfInfo(stranger);
  OpenRanking(rig);
  ui::Text& tip = *Rank(rig).noDataTipText;
  ASSERT_TRUE(UntilAnswered(rig, [&] { return tip.object().activeSelf(); }));
  EXPECT_EQ(tip.text(), StrData::GetStr(STR::RANKGETDATAFAIL));
  EXPECT_EQ(Rows(rig).childCount(), 5u);
}

// With no service listening, after the one retry the screen says so, the indicator goes, and
// Back still leads home; for a known player and for one looked up by device alike.
TEST(OnlineRank, AnUnreachableServiceIsSaidInWordsAndBackWorks) {
  for (const bool known : {true, false}) {
    for (const char* locale : {"en", "zh_CN"}) {
      device::Configure(device::DeviceSettings{locale, {}});
      const testing_screens::UnreachableAddress service;
      const auto owned = testing_screens::StartedOn(service);
      ScreensRig& rig = *owned;
      testing_screens::EnsureRegistrationPopup(rig);
      if (known) {
        net::PlayerInfo player;
        player.uid = 12;
        rig.online().players().SetSelfInfo(player);
      }
      OpenRanking(rig);
      EXPECT_TRUE(rig.online().loading().NoHide());
      ui::Text& tip = *Rank(rig).noDataTipText;
      ASSERT_TRUE(UntilAnswered(
          rig, [&] { return tip.object().activeSelf(); }, 20.0f));
      EXPECT_EQ(tip.text(), RankTexts::ServiceUnreachable());
      EXPECT_FALSE(rig.online().loading().NoHide());
      EXPECT_FALSE(rig.manager().PopupOpen());
      rig.Tap(Rank(rig).backButton->object());
      EXPECT_TRUE(rig.Current(UIConst::PANEL_GAME)) << known << " " << locale;
    }
  }
  device::Configure({});
}

TEST(OnlineRank, TheUnreachableTextIsInEveryLanguage) {
  std::set<std::string> texts;
  for (const char* locale : {"zh_CN", "en", "fr", "pt", "es", "nl", "ru"}) {
    device::Configure(device::DeviceSettings{locale, {}});
    texts.insert(RankTexts::ServiceUnreachable());
  }
  device::Configure({});
  EXPECT_EQ(texts.size(), 7u);
}

}  // namespace
}  // namespace marivex
