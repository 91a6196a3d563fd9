#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "../ui/economy_taps.h"
#include "../ui/online_rig.h"
#include "../ui/screens_rig.h"
#include "net/service_client.h"
#include "platform/device/device.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "run/autopilot.h"
#include "run/obstacle_controller.h"
#include "run/world.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/economy_screens.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_shop_item.h"
#include "ui/economy/item_shop_item_group.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/panel_shop.h"
#include "ui/economy/popup_item.h"
#include "ui/economy/popup_support.h"
#include "ui/economy/popup_turntable.h"
#include "ui/online/online_const.h"
#include "ui/online/panel_rank.h"
#include "ui/online/popup_register.h"
#include "ui/online/rank_screens.h"
#include "ui/online/rank_texts.h"
#include "ui/online/register_screens.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;

// Pictures of every screen state, drawn by the window's UI pass offscreen over the sky colour
// of the run scene, in English and Chinese. They land in $MARIVEX_SHOTS (docs/screens when
// refreshing the documentation) or the test's temporary folder.
class ScreensShots : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = SdlWindow::Open(WindowOptions{"marivex screens", static_cast<int>(ShotSize().x),
                                            static_cast<int>(ShotSize().y), false, false},
                              error)
                  .release();
    ASSERT_NE(window_, nullptr) << error;
    pass_ = new GlUiPass();
    ASSERT_TRUE(pass_->Init(error)) << error;
    atlas_ = new ui::SpriteAtlas();
    // The same atlas the rig's UI reads for the pictures' size, or they sample wrong places.
    const std::string_view stem =
        ui::SpriteAtlas::FileStemFor(ShotSize().x / ui::UiCanvas::kReferenceWidth);
    ASSERT_TRUE(atlas_->Load(testing_screens::AtlasFolder(), true, error, stem)) << error;
    pass_->SetAtlas(*atlas_);
  }
  static void TearDownTestSuite() {
    delete pass_;
    delete atlas_;
    delete window_;
    device::Configure({});
  }

  // The window's size: 540 x 960, or $MARIVEX_SHOTS_SIZE ("1125x2436") for another screen.
  static glm::vec2 ShotSize() {
    const char* chosen = std::getenv("MARIVEX_SHOTS_SIZE");
    int width = 0;
    int height = 0;
    if (chosen && std::sscanf(chosen, "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
      return {static_cast<float>(width), static_cast<float>(height)};
    return {540.0f, 960.0f};
  }
  // "" at the default size, else "_<width>x<height>", so both sizes can sit in one folder.
  static std::string SizeSuffix() {
    const glm::vec2 size = ShotSize();
    if (size == glm::vec2(540.0f, 960.0f)) return "";
    return "_" + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
  }

  static std::filesystem::path Folder() {
    const char* chosen = std::getenv("MARIVEX_SHOTS");
    return chosen ? std::filesystem::path(chosen)
                  : std::filesystem::path(testing::TempDir()) /
                        ("marivex-shots-" + std::to_string(::getpid()));
  }

  // Draws the rig's UI and writes it as <name>_<language>.png.
  void Shot(ScreensRig& rig, const std::string& name, const char* language) {
    // No finger, on the rig's own screen: a pointer of another size would lay the canvas out
    // for that screen until the next frame, and a tap right after would miss.
    PointerInput none;
    none.screenWidth = rig.host().input().screenWidth;
    none.screenHeight = rig.host().input().screenHeight;
    rig.ui().Update(rig.host().loop().clock(), none);
    const ui::UiDrawList& list = rig.ui().BuildDrawList();
    const glm::ivec2 size = window_->drawableSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0xFC / 255.0f, 0xDB / 255.0f, 0xBD / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GlUiPass::DrawResult result = pass_->Draw(list, rig.ui().fonts(), size);
    EXPECT_GE(result.drawCalls, 1);
    EXPECT_LE(result.drawCalls, 4) << name;
    const Picture picture = ReadFramebuffer(size.x, size.y);
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / (name + "_" + language + SizeSuffix() + ".png");
    std::string error;
    ASSERT_TRUE(WritePng(file, picture, error)) << error;
    std::cout << "screen picture: " << file.string() << " (" << result.drawCalls
              << " draw calls)\n";
  }

  // From the home face into a run with `score` points, plus-number lines rising.
  static void PlayFirstRun(ScreensRig& rig, int32_t score, float beforeStart) {
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(beforeStart);
    // A best score already stored announces the items it reached; the run starts under it.
    if (rig.manager().PopupOpen()) rig.manager().HidePopup();
    auto& game = rig.Screen<PanelGame>(UIConst::PANEL_GAME);
    rig.Tap(game.startButton->object());
    rig.world().player().AddScore(score);
    game.GetScore(4, 3);
    rig.Frames(20);
  }

  static SdlWindow* window_;
  static GlUiPass* pass_;
  static ui::SpriteAtlas* atlas_;
};

SdlWindow* ScreensShots::window_ = nullptr;
GlUiPass* ScreensShots::pass_ = nullptr;
ui::SpriteAtlas* ScreensShots::atlas_ = nullptr;

TEST_F(ScreensShots, EveryScreenAndState) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    ScreensRig rig(/*tutorialDone=*/false, testing_screens::ContentUiFolder(), ShotSize());
    rig.Start();
    rig.Frames(1);
    Shot(rig, "loading", language);
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(1.2f);  // the fade from black
    Shot(rig, "home", language);
    auto& game = rig.Screen<PanelGame>(UIConst::PANEL_GAME);
    rig.Tap(*rig.canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Help"));
    Shot(rig, "home_help", language);
    rig.Tap(game.panel_Help->object());

    rig.Tap(game.startButton->object());
    Autopilot pilot(rig.host(), Autopilot::Policy::Best, 0.0f, 3);
    for (int stop = 0; stop < 2; ++stop) {
      ASSERT_TRUE(rig.Until(
          [&] {
            if (!rig.world().controller().isPause) pilot.Steer();
            return game.panel_Guide->activeSelf();
          },
          60.0f));
      rig.host().input().held = false;
      rig.Frames(1);
      Shot(rig, stop == 0 ? "tutorial_marks" : "tutorial_points", language);
      rig.Seconds(0.6f);
      rig.Tap(*game.panel_Guide);
    }
    Shot(rig, "tutorial_last_page", language);
    rig.Seconds(0.6f);
    rig.Tap(*game.panel_Guide);
    // A run with its HUD: a combo tip rising, plus-number lines, the bar with the crown.
    rig.host().progress().bestScore = 400;
    rig.world().player().AddScore(120);
    game.GetScore(4, 3);
    game.GetCombo(7);
    rig.Frames(12);
    Shot(rig, "playing", language);

    rig.world().player().life = 1;
    rig.world().player().Dead(rig.world().player().curSeriesNum);
    rig.Frames(1);
    Shot(rig, "gameover_last_life", language);
    rig.Seconds(1.3f);
    Shot(rig, "gameover_coins_flying", language);
  }
}

TEST_F(ScreensShots, GameOverWithTheReviveRing) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    ScreensRig rig(true, testing_screens::ContentUiFolder(), ShotSize());
    rig.host().progress().bestScore = 420;
    rig.Start();
    PlayFirstRun(rig, 380, 1.0f);
    Shot(rig, "playing_crown", language);
    rig.world().player().Dead(rig.world().player().curSeriesNum);
    rig.Seconds(6.0f);
    Shot(rig, "gameover_revive", language);
    rig.Seconds(5.0f);
    Shot(rig, "gameover_revive_last_seconds", language);
  }
}

TEST_F(ScreensShots, AdvertisementCard) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    ScreensRig rig(true, testing_screens::ContentUiFolder(), ShotSize(),
                   AdNetworkSettings{AdNetworkMode::On, 1.0, 1.0f, 5.0f});
    rig.Start();
    PlayFirstRun(rig, 180, 1.5f);
    rig.world().player().Dead(rig.world().player().curSeriesNum);
    rig.Frames(1);
    auto& over = rig.Screen<PanelGameOver>(UIConst::PANEL_GAMEOVER);
    rig.Tap(over.reviveAdsButton->object());
    rig.Seconds(1.6f);
    Shot(rig, "advertisement_card", language);
  }
}

// The registration popup over the home face: empty, typed (and being composed by an input
// method), refused with each tip, waiting with the indicator, and with a toast; then the
// start-up variant.
TEST_F(ScreensShots, Registration) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    const bool chinese = std::string(language) == "zh_CN";
    ScreensRig rig(true, testing_screens::ContentUiFolder(), ShotSize());
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(1.2f);
    if (rig.manager().PopupOpen()) rig.manager().HidePopup();
    rig.manager().ShowPopup(OnlineConst::POPUP_NEWREGISTER);
    rig.Frames(1);
    Shot(rig, "register_opening", language);
    rig.Seconds(PopupNewRegister::kOpenSeconds);
    Shot(rig, "register_empty", language);
    auto& popup = rig.Screen<PopupNewRegister>(OnlineConst::POPUP_NEWREGISTER);
    rig.Tap(popup.inputName->object());
    rig.canvas().OnTextInput(chinese ? "小球" : "Rol");
    rig.canvas().OnTextEditing(chinese ? "gundong" : "lo", 2);
    rig.Frames(1);
    Shot(rig, "register_composing", language);
    rig.canvas().OnTextEditing("", 0);
    rig.canvas().OnTextInput(chinese ? "滚动" : "lo");
    rig.Tap(popup.toggle->object());
    Shot(rig, "register_typed", language);
    popup.inputName->SetText("Rollo the Second Ball");
    rig.Tap(popup.buttonAccept->object());
    Shot(rig, "register_too_long", language);
    popup.inputName->SetText("   ");
    rig.Tap(popup.buttonAccept->object());
    Shot(rig, "register_blank", language);
    popup.inputName->SetText(chinese ? "小球滚动" : "Rollo");
    popup.textTip->SetText("");
    rig.online().loading().ShowLoading();
    rig.Seconds(0.7f);
    Shot(rig, "register_waiting", language);
    rig.online().loading().HideLoading();
    rig.online().warning().ShowWarning(0, RankTexts::ServiceUnreachable());
    rig.online().warning().ShowWarning(0, "the nickname must be 1 to 16 printable characters");
    rig.Seconds(0.5f);
    Shot(rig, "register_toasts", language);
    rig.manager().HidePopup();

    rig.Seconds(4.0f);
    rig.manager().ShowPopup(OnlineConst::POPUP_REGISTER);
    rig.Seconds(0.8f);
    Shot(rig, "register_variant", language);
  }
}

// The world ranking with the player's rows below the top list, and game over with the rank
// the run won, against a real service.
TEST_F(ScreensShots, RankingAndGameOverRank) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    testing_screens::OnlineService service({"--top-rows", "6"});
    const char* names[] = {"Ada", "Bo", "Cyrille", "Dmitri", "Emma", "Fei", "Gus", "Hana", "Ivo"};
    for (int i = 0; i < 9; ++i) {
      test::RankedPlayer(service.process(), names[i], names[i],
                         2400 - 200 * i - (i == 2 ? 200 : 0));
    }
    const auto owned = testing_screens::StartedOn(service, ShotSize());
    ScreensRig& rig = *owned;
    testing_screens::SignIn(rig, service, language[0] == 'z' ? "小明" : "Rollo", 350);
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(1.2f);
    if (rig.manager().PopupOpen()) rig.manager().HidePopup();
    Shot(rig, "home_ranking_button", language);
    rig.manager().ShowPanel(OnlineConst::PANEL_RANK);
    auto& rank = rig.Screen<PanelRank>(OnlineConst::PANEL_RANK);
    ui::UiObject& rows =
        *rig.canvas().root().Find("Panel_Rank/Panel_Center/ScrollRect/LayoutGroup");
    ASSERT_TRUE(testing_screens::UntilAnswered(rig, [&] { return rows.childCount() == 13; }));
    rig.Frames(3);
    Shot(rig, "ranking", language);
    rank.OnGetWorldRankListFail("");
    Shot(rig, "ranking_failed", language);
    rig.Tap(rank.backButton->object());
    PlayFirstRun(rig, 1800, 0.5f);
    rig.world().player().Dead(rig.world().player().curSeriesNum);
    ASSERT_TRUE(testing_screens::UntilAnswered(
        rig, [&] { return RankScreens::Instance()->rankInfo().rankInfo->activeSelf(); }));
    rig.Seconds(1.0f);
    Shot(rig, "gameover_rank", language);
  }
}

// The economy's screens: the home face with its chest and wheel, the shop's tabs, the item popup
// in each of its states, the chest, the wheel and the support prompt.
class EconomyShots : public ScreensShots {
 protected:
  void Open(testing_screens::ScreensRig& rig) {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Seconds(1.2f);  // the fade from black
  }
  static GameInfoController& Progress(ScreensRig& rig) { return rig.host().progress(); }
  static PopupItem& ItemPopup(ScreensRig& rig) {
    return rig.Screen<PopupItem>(EconomyConst::POPUP_ITEM);
  }
  static void OpenShop(ScreensRig& rig) {
    rig.Tap(*rig.canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Shop"));
    rig.Seconds(2.0f);  // slid in, rows built
  }
  static ItemShopItem* Cell(ScreensRig& rig, const DBShopItems& wanted) {
    ItemShopItem* cell = testing_screens::ShopCell(rig, wanted);
    EXPECT_NE(cell, nullptr) << "no cell shows item " << wanted.id;
    return cell;
  }
  static const DBShopItems* First(ScreensRig& rig, bool priced) {
    for (const DBShopItems* item : Progress(rig).Skin) {
      if ((item->price > 0) == priced && !Progress(rig).IsOwned(item->id)) return item;
    }
    return nullptr;
  }
};

TEST_F(EconomyShots, HomeFaceAndShop) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    ScreensRig rig(true, testing_screens::ContentUiFolder(), ShotSize());
    Open(rig);
    Shot(rig, "home_economy", language);  // a fresh install: the chest is open, a spin is free
    const DBShopItems* priced = First(rig, true);
    const DBShopItems* unpriced = First(rig, false);
    ASSERT_TRUE(priced && unpriced);
    Progress(rig).AddMoney(priced->price - 1);
    Progress(rig).UpdateScore(unpriced->needScore / 3);
    OpenShop(rig);
    Shot(rig, "shop_skins", language);
    auto& shop = rig.Screen<PanelShop>(EconomyConst::PANEL_SHOP);
    rig.Tap(shop.tailToggle->object());
    rig.Seconds(0.5f);
    Shot(rig, "shop_tails", language);
    rig.Tap(shop.roadToggle->object());
    rig.Seconds(0.5f);
    Shot(rig, "shop_roads", language);
    rig.Tap(shop.skinToggle->object());
    rig.Seconds(0.5f);

    rig.Tap(Cell(rig, *unpriced)->button->object());
    rig.Seconds(0.5f);
    Shot(rig, "item_popup_requirement", language);
    rig.manager().HidePopup();
    rig.Frames(1);
    rig.Tap(Cell(rig, *priced)->button->object());
    rig.Seconds(0.5f);
    rig.Tap(ItemPopup(rig).buyButton->object());
    rig.Seconds(0.1f);
    Shot(rig, "item_popup_not_enough_coins", language);
    rig.manager().HidePopup();
    rig.Frames(1);
    Progress(rig).AddMoney(1);
    rig.Tap(Cell(rig, *priced)->button->object());
    rig.Seconds(0.5f);
    Shot(rig, "item_popup_price", language);
    rig.Tap(ItemPopup(rig).buyButton->object());
    rig.Seconds(0.5f);
    Shot(rig, "shop_bought", language);

    // Back home after a run that reached an achievement: the item is announced.
    rig.Tap(shop.backButton->object());
    rig.Seconds(1.0f);
    Progress(rig).UpdateScore(unpriced->needScore);
    rig.manager().ShowPanel(UIConst::PANEL_GAME);
    rig.Seconds(1.0f);
    Shot(rig, "item_popup_unlocked", language);
  }
}

TEST_F(EconomyShots, ChestWheelAndSupport) {
  for (const char* language : {"en", "zh_CN"}) {
    device::Configure(device::DeviceSettings{language, {}});
    ScreensRig rig(true, testing_screens::ContentUiFolder(), ShotSize());
    Open(rig);
    ItemChest& chest = *EconomyScreens::Instance()->chest();
    rig.Tap(chest.btn->object());
    rig.ads.End(testing_screens::ScriptedAds::Outcome::Finished);
    rig.Seconds(0.5f);
    Shot(rig, "chest_popup", language);
    rig.manager().HidePopup();
    rig.Frames(1);

    ItemTurntable& wheelButton = *EconomyScreens::Instance()->turntable();
    rig.Tap(wheelButton.btn->object());
    rig.Seconds(0.5f);
    Shot(rig, "wheel", language);
    auto& wheel = rig.Screen<PopupTurntable>(EconomyConst::POPUP_TURNTABLE);
    rig.Tap(wheel.btn->object());
    rig.Seconds(1.0f);
    Shot(rig, "wheel_spinning", language);
    ASSERT_TRUE(rig.Until([&] { return wheel.isStop(); }, 20.0f));
    rig.Seconds(0.5f);
    Shot(rig, "wheel_result", language);
    rig.manager().HidePopup();
    rig.Seconds(1.0f);
    // The chest's advertisements all watched: both wait, counting down.
    while (chest.Remaining() > 0) {
      rig.Tap(chest.btn->object());
      rig.ads.End(testing_screens::ScriptedAds::Outcome::Finished);
      rig.manager().HidePopup();
      rig.Frames(1);
    }
    rig.Seconds(1.0f);
    Shot(rig, "home_waits", language);

    // The tenth world after a run brings the support prompt; accepting it pays 100 coins.
    Progress(rig).UpdateLocalPlayTimes();
    rig.world().controller().playeTimes = 10;
    rig.manager().ShowPanel(UIConst::PANEL_GAME);
    rig.Seconds(0.5f);
    ASSERT_TRUE(rig.manager().PopupOpen());
    Shot(rig, "support_prompt", language);
    auto& support = rig.Screen<PopupSupport>(EconomyConst::POPUP_SUPPORT);
    rig.Tap(support.bottomBtn->object());
    rig.Seconds(0.5f);
    Shot(rig, "item_popup_reward", language);
  }
}

}  // namespace
}  // namespace marivex
