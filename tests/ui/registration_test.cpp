#include <gtest/gtest.h>

#include <string>

#include "net/client_fixture.h"
#include "net/net_ui.h"
#include "online_rig.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "support/log_capture.h"
#include "ui/online/item_ranking.h"
#include "ui/online/net_overlay.h"
#include "ui/online/popup_register.h"
#include "ui/online/rank_texts.h"

namespace marivex {
namespace {

using testing_screens::OnlineService;
using testing_screens::ScreensRig;
using testing_screens::UntilAnswered;

PopupNewRegister& Popup(ScreensRig& rig) {
  return rig.Screen<PopupNewRegister>(OnlineConst::POPUP_NEWREGISTER);
}

// The home face with the registration popup open over it, once the start-up lookup is over.
void OpenPopup(ScreensRig& rig) {
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  ASSERT_TRUE(UntilAnswered(
      rig, [&] { return rig.online().messager().InFlight() == 0; }, 20));
  if (rig.manager().PopupOpen()) rig.manager().HidePopup();
  rig.manager().ShowPopup(OnlineConst::POPUP_NEWREGISTER);
  rig.Frames(1);
}

// Taps the field and types, as the window's keyboard would.
void Type(ScreensRig& rig, const std::string& text) {
  rig.Tap(Popup(rig).inputName->object());
  rig.canvas().OnTextInput(text);
  rig.Frames(1);
}

void ClearName(ScreensRig& rig) {
  rig.Tap(Popup(rig).inputName->object());
  while (!Popup(rig).inputName->text().empty()) rig.canvas().OnEditKey(ui::EditKey::Backspace);
  rig.Frames(1);
}

bool AcceptShown(ScreensRig& rig) {
  return Popup(rig).buttonAccept->object().activeInHierarchy();
}

void Accept(ScreensRig& rig) {
  ASSERT_TRUE(AcceptShown(rig));
  rig.Tap(Popup(rig).buttonAccept->object());
}

void AgreeAndAccept(ScreensRig& rig, const std::string& name) {
  Type(rig, name);
  if (!Popup(rig).toggle->isOn()) rig.Tap(Popup(rig).toggle->object());
  Accept(rig);
}

int CountLines(const test::LogCapture& log, std::string_view prefix) {
  int count = 0;
  for (const std::string& line : log.infos) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

int Lines(const std::string& log, const std::string& part) {
  int count = 0;
  for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++count;
  return count;
}

// The ranking the service holds now, as another device reads it.
net::DataRankListWorld Ranking(OnlineService& service) {
  const net::PlayerInfo reader = test::Register(service.process(), "reader", "Reader");
  const net::Resp resp =
      test::Post(service.process(), "rank/rankList",
                 test::Body(net::Req_RankList{1}, reader.uid, reader.secret.value_or("")));
  EXPECT_EQ(resp.code, 0);
  return net::JsonParser::ToObject<net::DataRankListWorld>(resp.DataText())
      .value_or(net::DataRankListWorld{});
}

TEST(Registration, AcceptShowsOnlyWhileTheToggleIsOnAndANameIsTyped) {
  OnlineService service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  OpenPopup(rig);
  // It opens growing and fading in.
  const ui::CanvasGroup& group = *Popup(rig).GetRoot()->Get<ui::CanvasGroup>();
  EXPECT_LT(group.alpha, 0.5f);
  EXPECT_LT(Popup(rig).registerRoot->rect().localScale.x, 0.95f);
  rig.Seconds(PopupNewRegister::kOpenSeconds);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  EXPECT_FLOAT_EQ(Popup(rig).registerRoot->rect().localScale.x, 1.0f);
  EXPECT_FALSE(AcceptShown(rig));
  Type(rig, "Ann");
  EXPECT_FALSE(AcceptShown(rig));  // the toggle is off
  rig.Tap(Popup(rig).toggle->object());
  EXPECT_TRUE(AcceptShown(rig));
  ClearName(rig);
  EXPECT_FALSE(AcceptShown(rig));
  Type(rig, "Bo");
  EXPECT_TRUE(AcceptShown(rig));
  rig.Tap(Popup(rig).toggle->object());
  EXPECT_FALSE(AcceptShown(rig));
}

// Names the service would refuse are refused here, with a tip and without a call; a name of the
// longest length, in either script, goes through.
TEST(Registration, BlankAndOverLongNamesAreRefusedWithATip) {
  struct Case {
    std::string name;
    STR tip;  // NONE: registered
  };
  const Case cases[] = {
      {"   ", STR::ENTER_YOUR_NAME},
      {"\xE3\x80\x80 ", STR::ENTER_YOUR_NAME},  // an ideographic space and a space
      {"Rollo the Seconds", STR::NICKNAME_TOO_LONG},
      {"世界排行榜世界排行榜世界排行榜世界", STR::NICKNAME_TOO_LONG},
      {"世界排行榜世界排行榜世界排行榜世", STR::NONE},
      {"Rollo the Second", STR::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineService service;
    const auto owned = testing_screens::StartedOn(service);
    ScreensRig& rig = *owned;
    OpenPopup(rig);
    test::LogCapture log;
    AgreeAndAccept(rig, c.name);
    if (c.tip != STR::NONE) {
      EXPECT_EQ(Popup(rig).textTip->text(), StrData::GetStr(c.tip));
      EXPECT_FALSE(Popup(rig).registering());
      rig.Frames(5);
      EXPECT_EQ(CountLines(log, "GetNetGameMsg url : "), 0);
      EXPECT_TRUE(rig.manager().PopupOpen());
      // Typing again takes the tip away.
      Type(rig, "x");
      EXPECT_EQ(Popup(rig).textTip->text(), "");
      continue;
    }
    EXPECT_EQ(Popup(rig).textTip->text(), "");
    ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.Current(OnlineConst::PANEL_RANK); }));
    EXPECT_EQ(rig.online().players().SelfInfo().nickname.value_or(""), c.name);
  }
}

// The whole chain from the ranking: no player for this device, so the popup; the name goes in,
// the best score is uploaded, and the ranking opens on the player's highlighted row.
TEST(Registration, RegistersUploadsTheBestScoreAndLandsOnTheRanking) {
  OnlineService service;
  test::RankedPlayer(service.process(), "other", "Ada", 2000);
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  rig.host().progress().bestScore = 1234;
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.online().messager().InFlight() == 0; }));
  EXPECT_EQ(rig.online().players().SelfInfo().uid, 0);  // the start-up lookup found nobody
  if (rig.manager().PopupOpen()) rig.manager().HidePopup();
  rig.Tap(*rig.canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Rank"));
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.manager().PopupOpen(); }));
  ASSERT_EQ(rig.manager().lastPopup(), &Popup(rig));

  AgreeAndAccept(rig, "Rollo");
  ASSERT_TRUE(UntilAnswered(rig, [&] {
    return rig.Current(OnlineConst::PANEL_RANK) && !rig.manager().PopupOpen() &&
           rig.online().messager().InFlight() == 0;
  }));
  const net::PlayerInfo& self = rig.online().players().SelfInfo();
  EXPECT_NE(self.uid, 0);
  EXPECT_EQ(self.nickname.value_or(""), "Rollo");
  ASSERT_TRUE(self.userData);
  EXPECT_EQ(self.userData->level, 1);
  EXPECT_FALSE(Popup(rig).registering());

  const net::DataRankListWorld ranking = Ranking(service);
  ASSERT_GE(ranking.top.size(), 2u);
  EXPECT_EQ(ranking.top[1].uid, self.uid);
  EXPECT_EQ(ranking.top[1].nickname.value_or(""), "Rollo");
  EXPECT_EQ(ranking.top[1].point, 1234);
  EXPECT_EQ(ranking.top[1].rank, 2);

  // The ranking shows the new row, highlighted.
  ui::UiObject& rows = *rig.canvas().root().Find("Panel_Rank/Panel_Center/ScrollRect/LayoutGroup");
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rows.childCount() >= 2; }));
  auto& row = *rows.child(1)->Get<ItemRanking>();
  EXPECT_EQ(row.textName->text(), "Rollo");
  EXPECT_EQ(row.imageBG->color, ItemRanking::kMineBackground);
}

// A second tap while the first registration is on its way sends nothing: the service sees one.
TEST(Registration, ADoubleTapSendsOneRegistration) {
  test::TempFolder data("registration-service");
  test::ServiceProcess service({"--data", data.path().string()});  // logging every request
  ASSERT_GT(service.Port(), 0);
  ScreensRig rig(true, testing_screens::ContentUiFolder(), {540.0f, 960.0f}, std::nullopt,
                 service.BaseUrl());
  rig.Start();
  OpenPopup(rig);
  Type(rig, "Twice");
  rig.Tap(Popup(rig).toggle->object());
  rig.Tap(Popup(rig).buttonAccept->object());
  ASSERT_TRUE(Popup(rig).registering());
  rig.Tap(Popup(rig).buttonAccept->object());
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.Current(OnlineConst::PANEL_RANK); }));
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.online().messager().InFlight() == 0; }));
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  const std::string log = service.RemainingOutput();
  EXPECT_EQ(Lines(log, "POST /role/registry "), 1) << log;
  EXPECT_EQ(Lines(log, "POST /rank/uploadRank "), 1) << log;
}

// The service refuses the device's saved account key: the toast carries its words, the popup
// stays, and a second try with a key it takes registers.
TEST(Registration, ARefusalShowsTheServicesWordsAndTheNextTryWorks) {
  OnlineService service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  std::vector<net::Warning> toasts;
  rig.online().warning().onWarning.Add([&](const net::Warning& w) { toasts.push_back(w); });
  rig.online().engine().saveImei(std::string(200, 'k'));
  OpenPopup(rig);
  AgreeAndAccept(rig, "Kay");
  ASSERT_TRUE(UntilAnswered(rig, [&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts[0].type, net::WarningManager::WARNING_TYPE_0);
  EXPECT_EQ(toasts[0].text, "userId must be 1 to 128 printable bytes");
  EXPECT_FALSE(Popup(rig).registering());
  EXPECT_TRUE(rig.manager().PopupOpen());
  EXPECT_EQ(rig.online().players().SelfInfo().uid, 0);
  WarningToastsView& view = *rig.screens()->warningView();
  ASSERT_EQ(view.toasts().size(), 1u);
  EXPECT_EQ(view.toasts()[0].text->text(), toasts[0].text);

  rig.online().engine().saveImei("a-key-it-takes");
  Accept(rig);
  ASSERT_TRUE(UntilAnswered(rig, [&] { return rig.Current(OnlineConst::PANEL_RANK); }));
  EXPECT_NE(rig.online().players().SelfInfo().uid, 0);
  EXPECT_EQ(toasts.size(), 1u);
}

// With no service at its address the registration goes unanswered: the indicator goes, the toast
// says the service cannot be reached, and Accept works again (and is sent again).
TEST(Registration, AnUnreachableServiceLeavesThePopupReadyForAnotherTry) {
  const testing_screens::UnreachableAddress service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  OpenPopup(rig);
  std::vector<net::Warning> toasts;
  rig.online().warning().onWarning.Add([&](const net::Warning& w) { toasts.push_back(w); });
  test::LogCapture log;
  AgreeAndAccept(rig, "Nobody");
  EXPECT_TRUE(rig.online().loading().NoHide());
  ASSERT_TRUE(UntilAnswered(rig, [&] { return !Popup(rig).registering(); }));
  EXPECT_FALSE(rig.online().loading().NoHide());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, RankTexts::ServiceUnreachable());
  EXPECT_TRUE(rig.manager().PopupOpen());
  EXPECT_EQ(rig.online().players().SelfInfo().uid, 0);
  Accept(rig);
  EXPECT_TRUE(Popup(rig).registering());
  ASSERT_TRUE(UntilAnswered(rig, [&] { return !Popup(rig).registering(); }));
  EXPECT_EQ(CountLines(log, "GetNetGameMsg url : "), 2);
}

// A success that carries no player is no registration: nothing is uploaded, the player stays
// anonymous and Accept works again.
TEST(Registration, ASuccessWithoutAPlayerRegistersNobody) {
  net::CaptureServer server;  // every call succeeds, with no data
  ScreensRig rig(true, testing_screens::ContentUiFolder(), {540.0f, 960.0f}, std::nullopt,
                 server.BaseUrl());
  rig.Start();
  OpenPopup(rig);
  AgreeAndAccept(rig, "Nemo");
  ASSERT_TRUE(UntilAnswered(rig, [&] { return !Popup(rig).registering(); }));
  rig.Frames(5);
  EXPECT_EQ(rig.online().players().SelfInfo().uid, 0);
  EXPECT_TRUE(rig.manager().PopupOpen());
  EXPECT_EQ(server.Received(), 2u);
  EXPECT_EQ(server.paths, (std::vector<std::string>{"/role/findByUserId", "/role/registry"}));
}

// The spinner waits 0.4 s before it shows and takes no tap; a quick answer never shows it.
TEST(Registration, TheIndicatorShowsOnlyAfterItsDelayAndTakesNoTap) {
  OnlineService service;
  const auto owned = testing_screens::StartedOn(service);
  ScreensRig& rig = *owned;
  OpenPopup(rig);
  LoadingIndicatorView& indicator = *rig.screens()->loadingView();
  rig.online().loading().ShowLoading();
  rig.Seconds(LoadingIndicatorView::kShowAfterSeconds - 0.05f);
  EXPECT_FALSE(indicator.spinnerShown());
  rig.Seconds(0.1f);
  ASSERT_TRUE(indicator.spinnerShown());
  rig.canvas().Layout();
  const ui::UiObject& chip = *indicator.pop_loading;
  const glm::vec2 middle = chip.TransformPoint(chip.LocalRect().center());
  const ui::UiObject* hit = rig.canvas().Raycast(middle);
  EXPECT_TRUE(hit == nullptr || !hit->IsDescendantOf(*indicator.obj_loading)) << hit->name();
  // A tap on the popup under it still works.
  rig.Tap(Popup(rig).toggle->object());
  EXPECT_TRUE(Popup(rig).toggle->isOn());
  rig.online().loading().HideLoading();
  rig.Frames(1);
  EXPECT_FALSE(indicator.spinnerShown());

  // A registration answered on loopback comes back long before the indicator's delay.
  bool everShown = false;
  Type(rig, "Quick");
  rig.Tap(Popup(rig).buttonAccept->object());
  ASSERT_TRUE(UntilAnswered(rig, [&] {
    everShown = everShown || indicator.spinnerShown();
    return rig.Current(OnlineConst::PANEL_RANK) && rig.online().messager().InFlight() == 0;
  }));
  EXPECT_FALSE(everShown);
}

// Toasts fade in, stay and fade out, stack without overlapping (the newest at the bottom), and
// wrap within 690 units.
TEST(Registration, ToastsFadeStackAndWrapWithinTheirWidth) {
  ScreensRig rig;
  rig.Start();
  WarningToastsView& view = *rig.screens()->warningView();
  net::WarningManager& warning = rig.online().warning();
  warning.ShowWarning(0, "Network error");
  ASSERT_EQ(view.toasts().size(), 1u);
  ui::UiObject& first = *view.toasts()[0].object;
  EXPECT_FLOAT_EQ(first.rect().sizeDelta.x, 30.0f * 13 + 60);
  EXPECT_FLOAT_EQ(view.toasts()[0].group->alpha, 0.0f);
  rig.Seconds(WarningToastsView::kInSeconds);
  EXPECT_NEAR(view.toasts()[0].group->alpha, 1.0f, 0.05f);

  const std::string fifty = "The service could not take your name just now, sorry";
  warning.ShowWarning(0, fifty);
  ASSERT_EQ(view.toasts().size(), 2u);
  ui::UiObject& second = *view.toasts()[1].object;
  EXPECT_FLOAT_EQ(second.rect().sizeDelta.x, WarningToastsView::kMaxWidth);
  rig.Frames(20);
  rig.canvas().Layout();
  const ui::Text& text = *view.toasts()[1].text;
  const ui::TextLayout& layout = text.LaidOut(rig.ui().fonts());
  EXPECT_GE(layout.lines.size(), 2u);
  EXPECT_TRUE(layout.fits);
  // The newer stands at the bottom and the older has slid up above it.
  EXPECT_FLOAT_EQ(view.toasts()[1].y, 0.0f);
  EXPECT_NEAR(view.toasts()[0].y, second.rect().sizeDelta.y + WarningToastsView::kSpacing, 1.0f);
  const float firstBottom = first.TransformPoint(first.LocalRect().min).y;
  const float secondTop = second.TransformPoint(second.LocalRect().max()).y;
  EXPECT_GE(firstBottom, secondTop + WarningToastsView::kSpacing - 1.0f);

  // The first fades out and goes; the second stays where it is.
  rig.Seconds(WarningToastsView::kLifeSeconds - WarningToastsView::kInSeconds -
              20 * ScreensRig::kFrame - 0.05f);
  ASSERT_EQ(view.toasts().size(), 2u);
  EXPECT_LT(view.toasts()[0].group->alpha, 0.5f);
  EXPECT_GT(view.toasts()[1].group->alpha, 0.9f);
  rig.Seconds(0.1f);
  ASSERT_EQ(view.toasts().size(), 1u);
  EXPECT_EQ(view.toasts()[0].text->text(), fifty);
  EXPECT_FLOAT_EQ(view.toasts()[0].y, 0.0f);
  rig.Seconds(WarningToastsView::kLifeSeconds);
  EXPECT_TRUE(view.toasts().empty());
  EXPECT_EQ(view.warning->childCount(), 0u);
}

}  // namespace
}  // namespace marivex
