// Where the game over's parts stand at phone sizes of every height: the card hangs from the top,
// the revive button from the bottom, and the band between them stays free for the rank lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_check.h"
#include "run/player_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"

namespace marivex {
namespace {

using testing_screens::InkBox;
using testing_screens::Overlap;
using testing_screens::ScreensRig;

// Reference units kept free between the card and the revive button and its ring: two lines of
// the world rank.
constexpr float kRankBand = 150.0f;

struct Part {
  std::string name;
  ui::Rect box;
};

class GameOverLayout : public testing::TestWithParam<glm::vec2> {
 protected:
  GameOverLayout() : rig(/*tutorialDone=*/true, testing_screens::ContentUiFolder(), GetParam()) {}

  ui::UiObject& Object(const std::string& path) {
    ui::UiObject* object = rig.canvas().root().Find("Panel_GameOver/" + path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  ui::Rect Box(const std::string& path) { return Object(path).canvasBounds(); }
  ui::Rect Ink(const std::string& path) {
    return InkBox(*Object(path).Get<ui::Text>(), rig.ui().fonts());
  }

  // A death with lives left: the revive is offered and its ring turns.
  void Die() {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Tap(rig.Screen<PanelGame>(UIConst::PANEL_GAME).startButton->object());
    rig.world().player().AddScore(380);
    rig.world().player().Dead(rig.world().player().curSeriesNum);
    rig.Frames(2);
    ASSERT_TRUE(rig.Current(UIConst::PANEL_GAMEOVER));
    rig.canvas().Layout();
  }

  ScreensRig rig;
};

TEST_P(GameOverLayout, CardBandButtonAndRestartStandApart) {
  Die();
  const ui::Rect card = Box("Panel_Top/Panel_Score");
  const ui::Rect ring = Box("Button_Ads/Animator_Sencond");
  const ui::Rect button = Box("Button_Ads");
  const std::vector<Part> parts = {
      {"coin counter", Box("Panel_Top/Panel_Currency")},
      {"card", card},
      {"ring", ring},
      {"revive button", button},
      {"revive tip", Ink("Button_Ads/Text_Tip")},
      {"restart area", Box("Panel_Botton")},
  };
  const ui::Rect screen{-rig.canvas().size() * 0.5f, rig.canvas().size()};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(screen.Contains(parts[i].box.min) && screen.Contains(parts[i].box.max()))
        << parts[i].name << " leaves the screen";
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(Overlap(parts[i].box, parts[j].box))
          << parts[i].name << " lies over " << parts[j].name;
    }
  }
  EXPECT_LE(ring.max().x, button.min.x) << "the ring stands beside the button, at its left";
  const ui::Rect coins = Box("Panel_Top/Panel_ShowCurrency");
  EXPECT_TRUE(card.Contains(coins.min) && card.Contains(coins.max())) << "the coins are the card's";
  const float buttonTop = std::max(ring.max().y, button.max().y);
  EXPECT_GE(card.min.y - buttonTop, kRankBand) << "no room for the rank lines";
  // The restart's own words and icon stand in its area.
  const ui::Rect restart = Box("Panel_Botton");
  for (const ui::Rect& inside :
       {Box("Panel_Botton/Image_Restart"), Ink("Panel_Botton/Text_BottonTip")})
    EXPECT_TRUE(restart.Contains(inside.min) && restart.Contains(inside.max()));
}

INSTANTIATE_TEST_SUITE_P(Screens, GameOverLayout,
                         testing::Values(glm::vec2(540.0f, 960.0f), glm::vec2(1080.0f, 1920.0f),
                                         glm::vec2(1125.0f, 2436.0f)),
                         testing_screens::SizeName);

}  // namespace
}  // namespace marivex
