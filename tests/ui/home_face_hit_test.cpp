// Every button of the home face answers a tap on the picture the player sees, at a phone's size
// and at a tall notched one (where parts of the face move down to clear the notch).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout_check.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "screens_rig.h"
#include "ui/economy/economy_const.h"
#include "ui/economy/economy_screens.h"
#include "ui/economy/item_chest.h"
#include "ui/economy/item_turntable.h"
#include "ui/economy/popup_support.h"
#include "ui/screens/panel_game.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;

// A colour no picture of the face is drawn in, to find one object's quads in the draw list.
constexpr ui::Color kMarker(1.0f / 255.0f, 2.0f / 255.0f, 3.0f / 255.0f, 1.0f);

struct ScreenBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 center() const { return (min + max) * 0.5f; }
};

bool IsMarker(const ui::UiVertex& vertex) {
  return vertex.color[0] == 1 && vertex.color[1] == 2 && vertex.color[2] == 3;
}

class HomeFaceHit : public testing::TestWithParam<glm::vec2> {
 protected:
  HomeFaceHit() : rig(/*tutorialDone=*/true, testing_screens::ContentUiFolder(), GetParam()) {}

  void SetUp() override {
    rig.Start();
    ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
    rig.Frames(2);
  }

  ui::Button& FaceButton(const std::string& path) {
    ui::UiObject* object = rig.canvas().root().Find("Panel_Game/" + path);
    EXPECT_NE(object, nullptr) << path;
    return *object->Get<ui::Button>();
  }

  // Where `picture` lands on the screen in the frame's draw list, in pixels (y down).
  std::optional<ScreenBox> Drawn(ui::UiObject& picture) {
    ui::Image& image = *picture.Get<ui::Image>();
    const ui::Color authored = image.color;
    image.color = kMarker;
    rig.canvas().Layout();
    const ui::UiDrawList& list = rig.ui().BuildDrawList();
    image.color = authored;
    std::optional<ScreenBox> box;
    for (const ui::UiVertex& vertex : list.vertices()) {
      if (!IsMarker(vertex)) continue;
      if (!box) box = ScreenBox{vertex.position, vertex.position};
      box->min = glm::min(box->min, vertex.position);
      box->max = glm::max(box->max, vertex.position);
    }
    return box;
  }

  // Taps the middle of what `picture` draws and tells whether `button` took the tap.
  void ExpectHitWhereDrawn(const char* name, ui::Button& button, ui::UiObject& picture) {
    SCOPED_TRACE(name);
    const std::optional<ScreenBox> box = Drawn(picture);
    ASSERT_TRUE(box.has_value()) << name << " is not drawn";
    int clicks = 0;
    const auto id = button.onClick.Add([&clicks] { ++clicks; });
    rig.TapPixel(box->center());
    button.onClick.Remove(id);
    EXPECT_EQ(clicks, 1) << name << " drawn around (" << box->center().x << ", " << box->center().y
                         << ") px does not take a tap there";
  }

  // Back to the bare home face after a button opened something.
  void BackHome() {
    while (rig.manager().PopupOpen()) rig.manager().HidePopup();
    rig.Screen<PanelGame>(UIConst::PANEL_GAME).panel_Help->object().SetActive(false);
    rig.manager().ShowPanel(UIConst::PANEL_GAME);
    rig.Frames(1);
  }

  ScreensRig rig;
};

TEST_P(HomeFaceHit, EveryButtonTakesATapOnItsPicture) {
  for (const char* path : {"Panel_ReadyTop/Button_UserAgreement", "Panel_ReadyLeft/Button_Help",
                           "Panel_ReadyLeft/Button_Shop", "Panel_ReadyLeft/Button_Rank"}) {
    ui::Button& button = FaceButton(path);
    ExpectHitWhereDrawn(path, button, button.object());
    BackHome();
  }
  EconomyScreens& economy = *EconomyScreens::Instance();
  ui::Button& chest = *economy.chest()->btn;
  ExpectHitWhereDrawn("chest", chest, *chest.object().Find("Image"));
  BackHome();
  ui::Button& wheel = *economy.turntable()->btn;
  ExpectHitWhereDrawn("wheel", wheel, *wheel.object().Find("Image"));
  BackHome();
  // The support prompt is the face's own popup: its button too.
  rig.manager().ShowPopup(EconomyConst::POPUP_SUPPORT);
  rig.Frames(20);
  ui::Button& support = *rig.Screen<PopupSupport>(EconomyConst::POPUP_SUPPORT).bottomBtn;
  ExpectHitWhereDrawn("support", support, support.object());
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeFaceHit,
                         testing::Values(glm::vec2(540.0f, 960.0f), glm::vec2(1125.0f, 2436.0f)),
                         testing_screens::SizeName);

}  // namespace
}  // namespace marivex
