#include <gtest/gtest.h>

#include "net/json_parser.h"
#include "online_rig.h"
#include "platform/ui/graphic.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/player_controller.h"
#include "run/world.h"
#include "support/frame_pump.h"
#include "ui/online/rank_chain.h"
#include "ui/online/rank_screens.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"

#include "../net/client_fixture.h"

namespace marivex {
namespace {

using testing_screens::OnlineService;
using testing_screens::ScreensRig;
using testing_screens::UntilAnswered;

RankInfoView& Info() {
  return RankScreens::Instance()->rankInfo();
}

// From the home face into a run that ends with `score` points and a life left for a revive.
void DieWith(ScreensRig& rig, int32_t score) {
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  if (rig.manager().PopupOpen()) rig.manager().HidePopup();
  rig.Tap(rig.Screen<PanelGame>(UIConst::PANEL_GAME).startButton->object());
  PlayerController& ball = rig.world().player();
  ball.AddScore(score);
  ball.life = 2;
  ball.Dead(ball.curSeriesNum);
  rig.Frames(1);
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
}

bool ChainEnded(ScreensRig& rig) {
  return !RankScreens::Instance()->rankChain()->Running() &&
         rig.online().messager().InFlight() == 0;
}

net::DataRankListWorld Ranking(OnlineService& service, const net::PlayerInfo& player) {
  const net::Resp resp =
      test::Post(service.process(), "rank/rankList",
                 test::Body(net::Req_RankList{1}, player.uid, player.secret.value_or("")));
  return net::JsonParser::ToObject<net::DataRankListWorld>(resp.DataText())
      .value_or(net::DataRankListWorld{});
}

struct Expected {
  std::string rankTip;
  bool up = false, down = false;
  std::string moved;      // "" when the count hides
  std::string pointsTip;  // "" when the tip hides
};

void ExpectInfo(const Expected& expected) {
  RankInfoView& info = Info();
  ASSERT_TRUE(info.rankInfo->activeSelf());
  EXPECT_EQ(info.rankTip->text(), expected.rankTip);
  EXPECT_EQ(info.rankUp->object().activeSelf(), expected.up);
  EXPECT_EQ(info.rankDown->object().activeSelf(), expected.down);
  EXPECT_EQ(info.rankTip2->object().activeSelf(), !expected.moved.empty());
  if (!expected.moved.empty()) {
    EXPECT_EQ(info.rankTip2->text(), expected.moved);
  }
  EXPECT_EQ(info.rankScoreTipBg->activeSelf(), !expected.pointsTip.empty());
  if (!expected.pointsTip.empty()) {
    EXPECT_EQ(info.rankScoreTip->text(), expected.pointsTip);
  }
}

std::string RankText(int rank) {
  return StrData::GetStr(STR::RANK) + std::to_string(rank);
}
std::string PointsText(int points) {
  return StrData::GetStr(STR::RISINGUPNEEDSCORE, points);
}

// A run's best score goes to the service; game over shows the place won, the arrow, the
// places moved and what the next place costs.
TEST(OnlineGameOver, TheRunsBestScoreMovesThePlayersRank) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  test::RankedPlayer(service.process(), "b", "Bo", 500);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  const net::PlayerInfo self = testing_screens::SignIn(rig, service, "Me", 300);
  DieWith(rig, 600);
  EXPECT_FALSE(Info().rankInfo->activeSelf());
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Info().rankInfo->activeSelf(); }));
  ExpectInfo({RankText(2), true, false, "1", PointsText(301)});
  const net::DataRankListWorld held = Ranking(service, self);
  ASSERT_EQ(held.my.size(), 3u);
  EXPECT_EQ(held.my[1].uid, self.uid);
  EXPECT_EQ(held.my[1].point, 600);
  EXPECT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
}

// A player who never uploaded has no entry before the run: the score goes up all the same and
// the place shows without arrows.
TEST(OnlineGameOver, APlayerWithoutAnEntryIsUploadedAndShownWithoutArrows) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  const net::PlayerInfo self = testing_screens::SignIn(rig, service, "Me", std::nullopt);
  DieWith(rig, 250);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Info().rankInfo->activeSelf(); }));
  ExpectInfo({RankText(2), false, false, "", PointsText(651)});
  EXPECT_EQ(Ranking(service, self).my.back().point, 250);
}

// At the top nobody is ahead: no points tip, not "1 more point".
TEST(OnlineGameOver, FirstPlaceShowsNoPointsToClimb) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  testing_screens::SignIn(rig, service, "Me", 800);
  DieWith(rig, 1200);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return Info().rankInfo->activeSelf(); }));
  ExpectInfo({RankText(1), true, false, "1", ""});
}

// The anonymous, refused and unreachable cases show no rank, and game over goes on as ever:
// the revive ring runs and the restart leads to the loading screen.
TEST(OnlineGameOver, NoRankWithoutAnAnswer) {
  enum class Case { Anonymous, Refused, Unreachable };
  for (const Case which : {Case::Anonymous, Case::Refused, Case::Unreachable}) {
    OnlineService service;
    const testing_screens::UnreachableAddress nowhere;
    const auto owned = which == Case::Unreachable ? testing_screens::StartedOn(nowhere)
                                                  : testing_screens::StartedOn(service);
    ScreensRig& rig = *owned;
    ASSERT_TRUE(UntilAnswered(
        rig, [&] { return rig.online().messager().InFlight() == 0; }, 20));
    if (which != Case::Anonymous) {
      net::PlayerInfo stranger;  // unknown to the service: its requests are refused
      stranger.uid = 55555;
      rig.online().players().SetSelfInfo(stranger);
    }
    DieWith(rig, 300);
    const int32_t best = rig.host().progress().bestScore;
    if (which == Case::Anonymous) {
      EXPECT_FALSE(RankScreens::Instance()->rankChain()->Running());
    }
    // A call that cannot reach the service ends with no answer after its retry.
    bool gaveUp = false;
    rig.online().messager().onUnreachable.Add(
        [&gaveUp](const std::string& path) { gaveUp = gaveUp || path == "rank/rankList"; });
    ASSERT_TRUE(UntilAnswered(
        rig, [&] { return which == Case::Unreachable ? gaveUp : ChainEnded(rig); }, 20.0f));
    EXPECT_FALSE(Info().rankInfo->activeSelf()) << static_cast<int>(which);
    EXPECT_EQ(rig.host().progress().bestScore, best);
    auto& over = rig.Screen<PanelGameOver>(UIConst::PANEL_GAMEOVER);
    EXPECT_TRUE(over.flow().ringAnimating());
    rig.Tap(over.restartButton->object());
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_LOADING); }, 5.0f));
  }
}

// A second death soon after a revive starts a new chain; the first one's replies are dropped.
TEST(OnlineGameOver, ANewerChainReplacesOneStillInFlight) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  net::Client client(service.BaseUrl(), {});
  const net::PlayerInfo self = test::RankedPlayer(service.process(), "self", "Me", 100);
  client.players.SetSelfInfo(self);
  RankChain chain(client.messager, client.players);
  std::vector<RankOutcome> first, second;
  int failures = 0;
  chain.GetRankInfoAndUpdate(
      400, [&](const RankOutcome& outcome) { first.push_back(outcome); }, [&] { ++failures; });
  chain.GetRankInfoAndUpdate(
      950, [&](const RankOutcome& outcome) { second.push_back(outcome); }, [&] { ++failures; });
  ASSERT_TRUE(client.RunUntil([&] { return !chain.Running(); }));
  ASSERT_TRUE(client.Settle());
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(second[0].beforeRank, 2);
  EXPECT_EQ(second[0].slefRank, 1);
  EXPECT_FALSE(second[0].PointsToClimb());
}

// On the screens: die, revive at once and die again before the first answer is in; the lines
// show the second run's place only once, with the second chain's numbers.
TEST(OnlineGameOver, ASecondDeathAfterAReviveShowsTheNewerRank) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  test::RankedPlayer(service.process(), "b", "Bo", 700);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  testing_screens::SignIn(rig, service, "Me", 100);
  DieWith(rig, 500);
  auto& over = rig.Screen<PanelGameOver>(UIConst::PANEL_GAMEOVER);
  rig.Tap(over.reviveAdsButton->object());
  rig.ads.End(testing_screens::ScriptedAds::Outcome::Finished);
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  PlayerController& ball = rig.world().player();
  ball.AddScore(300);
  ball.Dead(ball.curSeriesNum);
  rig.Frames(1);
  ASSERT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
  ASSERT_TRUE(UntilAnswered(rig, [&] { return ChainEnded(rig); }));
  // 800 points pass Bo: from third place (100 points) to second, 101 short of first.
  ExpectInfo({RankText(2), true, false, "1", PointsText(101)});
}

// A success answer without data is no ranking: the chain fails rather than reading a record.
TEST(OnlineGameOver, AnAnswerWithoutARankingFailsTheChain) {
  net::CaptureServer server;  // answers every call with success and no data
  net::Client client(server.BaseUrl(), {});
  net::PlayerInfo self;
  self.uid = 7;
  client.players.SetSelfInfo(self);
  RankChain chain(client.messager, client.players);
  int done = 0;
  int failures = 0;
  chain.GetRankInfoAndUpdate(
      10, [&](const RankOutcome&) { ++done; }, [&] { ++failures; });
  ASSERT_TRUE(client.RunUntil([&] { return !chain.Running(); }));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(failures, 1);
}

TEST(OnlineGameOver, TheEntryAheadHasMorePoints) {
  auto row = [](int32_t rank, std::int64_t uid, int32_t point) {
    net::DataRank entry;
    entry.rank = rank;
    entry.uid = uid;
    entry.point = point;
    return entry;
  };
  struct Case {
    net::DataRankListWorld list;
    std::optional<int32_t> aheadPoint;  // none: nobody ahead
  };
  const std::vector<Case> cases = {
      // Own row first in the rows round the player: the one ahead is in the top list.
      {{{row(1, 1, 900), row(2, 2, 800)}, {row(3, 9, 500), row(4, 3, 400)}}, 800},
      // A player on the same score shares the place; the one ahead has more.
      {{{row(1, 1, 900)}, {row(1, 1, 900), row(2, 2, 500), row(2, 9, 500)}}, 900},
      // First place.
      {{{row(1, 9, 900), row(2, 2, 800)}, {}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const SelfRankIndex found = GetSelfRankIndex(c.list, 9);
    ASSERT_NE(found.self, nullptr);
    EXPECT_EQ(found.self->uid, 9);
    EXPECT_EQ(found.ahead ? std::optional(found.ahead->point) : std::nullopt, c.aheadPoint);
  }
  EXPECT_EQ(GetSelfRankIndex({{row(1, 1, 900)}, {}}, 9).self, nullptr);
  RankOutcome outcome{12, 9, 500, 700};
  EXPECT_EQ(outcome.PlacesMoved(), 3);
  EXPECT_TRUE(outcome.Fell());
  EXPECT_EQ(outcome.PointsToClimb(), 201);
  outcome.beforeRank = 12;
  EXPECT_EQ(outcome.PlacesMoved(), 0);
  EXPECT_FALSE(outcome.Rose() || outcome.Fell());
}

}  // namespace
}  // namespace marivex

namespace marivex {
namespace {

// The lines' rectangle on the canvas, as drawn (after their scale).
ui::Rect CanvasRect(const ui::UiObject& object) {
  const ui::Rect local = object.LocalRect();
  const glm::vec2 low = object.TransformPoint(local.min);
  const glm::vec2 high = object.TransformPoint(local.max());
  return {glm::min(low, high), glm::abs(high - low)};
}

float Bottom(const ui::UiObject& object) {
  return CanvasRect(object).min.y;
}
float Top(const ui::UiObject& object) {
  return CanvasRect(object).max().y;
}
// The ring turns while game over shows: the top of the circle it sweeps.
float RingTop(const ui::UiObject& ring) {
  const glm::vec2 centre = CanvasRect(ring).center();
  return centre.y + ring.rect().sizeDelta.y / 2.0f;
}

// At every screen height the rank lines stand between the bottom of the score card and the top
// of the revive button's ring, centred across the card, at full size: the layout leaves them the
// room. Squeezed, they shrink into the band rather than overlap.
TEST(OnlineGameOver, TheRankLinesStandInTheBandBetweenCardAndRing) {
  OnlineService service;
  test::RankedPlayer(service.process(), "a", "Ada", 900);
  for (const glm::vec2 screen :
       {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(1125, 2436)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    const auto owned = testing_screens::StartedOn(service, screen);
    ScreensRig& rig = *owned;
    testing_screens::SignIn(rig, service, "Me", 100);
    DieWith(rig, 400);
    ASSERT_TRUE(UntilAnswered(rig, [&] { return Info().rankInfo->activeSelf(); }));
    rig.canvas().Layout();
    const ui::UiObject& card = *rig.canvas().root().Find("Panel_GameOver/Panel_Top/Panel_Score");
    ui::UiObject& button = *rig.canvas().root().Find("Panel_GameOver/Button_Ads");
    const ui::UiObject& ring = *button.Find("Animator_Sencond");
    const ui::UiObject& lines = *Info().rankInfo;
    ASSERT_GT(RingTop(ring), Top(button)) << "the ring stands higher than the button";
    EXPECT_LE(Top(lines), Bottom(card) + 0.01f);
    EXPECT_GE(Bottom(lines), RingTop(ring) - 0.01f);
    EXPECT_NEAR(CanvasRect(lines).center().x, CanvasRect(card).center().x, 0.5f);
    EXPECT_FLOAT_EQ(lines.rect().localScale.y, 1.0f) << "band " << Bottom(card) - RingTop(ring);
    EXPECT_NEAR(CanvasRect(lines).center().y, (Bottom(card) + RingTop(ring)) / 2.0f, 0.5f);
    // The button raised into the band: the lines shrink to what is left and stay inside it.
    const float squeeze = Bottom(card) - RingTop(ring) - lines.rect().sizeDelta.y / 2.0f;
    button.SetAnchoredPosition(button.anchoredPosition() + glm::vec2(0.0f, squeeze));
    rig.canvas().Layout();
    RankScreens::Instance()->rankInfo().PlaceInBand(card, ring, button);
    rig.canvas().Layout();
    EXPECT_LT(lines.rect().localScale.y, 1.0f);
    EXPECT_GT(lines.rect().localScale.y, 0.0f);
    EXPECT_LE(Top(lines), Bottom(card) + 0.01f);
    EXPECT_GE(Bottom(lines), RingTop(ring) - 0.01f);
    EXPECT_NEAR(CanvasRect(lines).center().x, CanvasRect(card).center().x, 0.5f);
  }
}

}  // namespace
}  // namespace marivex
