/*
 * Drives a whole UiSystem by hand, from Init through Update to the draw list, over the fixture
 * content and atlas. The fixture class loads every screen under the canvas root and sets up a
 * clock of 1/60 second, and its tests step frames themselves, so time passes only in their Update
 * calls. The atlas tests build systems of their own, because the atlas is chosen in Init from the
 * window size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

using testing_ui::FixtureFolder;

class UiSystemTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
  // initialised system with its screens loaded.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(
        ui_.Init({FixtureFolder() / "content", FixtureFolder() / "atlas", false, 512}, error))
        << error;
    ASSERT_TRUE(ui_.library().LoadAllScreens(ui_.canvas().root(), error)) << error;
    clock_.deltaTime = clock_.unscaledDeltaTime = 1.0f / 60.0f;
  }
  // Rebuilds the draw list and counts discs by their vertices, four to a disc: 64 soft-disc
  // vertices mean 16 discs.
  std::size_t SoftDiscs() {
    const UiDrawList& list = ui_.BuildDrawList();
    return static_cast<std::size_t>(
               std::count_if(list.vertices().begin(), list.vertices().end(),
                             [](const UiVertex& v) { return v.mode == VertexMode::SoftDisc; })) /
           4;
  }

  UiSystem ui_;
  Clock clock_;
  PointerInput pointer_;
};

TEST_F(UiSystemTest, AnEffectTemplatePlaysWhenShownOnTheGameClockAndEnds) {
  std::string error;
  UiObject* effect = ui_.library().Instantiate(ui_.canvas().root(), "Effects/Effect_Sparks", error);
  ASSERT_NE(effect, nullptr) << error;
  // The empty path names the effect object itself, not a child.
  UiParticles* particles = RequireChild<UiParticles>(*effect, "", error);
  ASSERT_NE(particles, nullptr) << error;
  ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  // Paused game time holds the sparks where they are.
  Clock paused = clock_;
  // Only the scaled time stops; unscaledDeltaTime keeps its 1/60, so an effect running on the
  // wrong clock would lose its sparks here.
  paused.deltaTime = 0;
  for (int i = 0; i < 60; ++i) ui_.Update(paused, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  // Sixty frames of 1/60 make one second of game time, enough for the sparks to die out.
  for (int i = 0; i < 60; ++i) ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 0u);
  EXPECT_FALSE(particles->effect().isAlive());
  particles->Play();
  ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  // Being shown counted as the first play and the explicit Play() as the second.
  EXPECT_EQ(particles->effect().playCount(), 2);
}

TEST_F(UiSystemTest, ChecksEveryTextShownOrNotForOverflowAndMissingGlyphs) {
  // With no faults in the loaded screens, the two found later can only come from the labels added
  // below.
  EXPECT_TRUE(ui_.CheckTexts(ui_.canvas().root()).empty());
  UiObject& hidden = ui_.canvas().root().CreateChild("Panel_Extra");
  hidden.SetActive(false);
  UiObject& label = hidden.CreateChild("Text_Long");
  label.rect().sizeDelta = {100, 40};
  label.Add<Text>().SetText("Much too long for this box");
  UiObject& glyph = hidden.CreateChild("Text_Glyph");
  glyph.rect().sizeDelta = {400, 100};
  // U+E000 is a private-use code point with no standard glyph. The box is roomy, so this label
  // shows a missing glyph without an overflow.
  glyph.Add<Text>().SetText("ok \uE000");
  const std::vector<TextFault> faults = ui_.CheckTexts(ui_.canvas().root());
  ASSERT_EQ(faults.size(), 2u);
  // An object made in code has no source file, so a fixed phrase takes its place before the path.
  EXPECT_EQ(faults[0].where, "(built in code): Canvas/Panel_Extra/Text_Long");
  EXPECT_TRUE(faults[0].overflows);
  EXPECT_EQ(faults[1].missing, U"\uE000");
  EXPECT_FALSE(faults[1].overflows);
  // The check must not leave hidden objects switched on.
  EXPECT_FALSE(hidden.activeSelf());
}

TEST_F(UiSystemTest, RefusesAMissingAtlas) {
  UiSystem other;
  std::string error;
  EXPECT_FALSE(other.Init({FixtureFolder() / "content", FixtureFolder() / "nowhere"}, error));
  // Without a screen size in the options, the 1x atlas is the one looked for.
  EXPECT_NE(error.find("atlas@1x.json: cannot be read"), std::string::npos) << error;
}

struct AtlasChoice {
  glm::vec2 screen;  // window pixels at start-up
  int atlasWidth;    // pixels: the fixture's 1x atlas is 32 wide, its 2x one 64
};

class UiSystemAtlasChoice : public testing::TestWithParam<AtlasChoice> {};

TEST_P(UiSystemAtlasChoice, TakesThe1xAtlasUpToOneScreenPixelPerUnit) {
  UiSystem ui;
  UiSystemOptions options{FixtureFolder() / "content", FixtureFolder() / "atlas", true, 512};
  options.screenSize = GetParam().screen;
  std::string error;
  ASSERT_TRUE(ui.Init(options, error)) << error;
  EXPECT_EQ(ui.atlas().width(), GetParam().atlasWidth);
  EXPECT_EQ(ui.atlas().rgba().size(), static_cast<std::size_t>(ui.atlas().width()) *
                                          static_cast<std::size_t>(ui.atlas().height()) * 4);
  // Both atlases hold the same pictures at the same reference sizes.
  const Sprite* button = ui.atlas().Find("common/button_blue");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size, glm::vec2(96.0f, 48.0f));
  EXPECT_EQ(button->border, glm::vec4(20.0f, 10.0f, 20.0f, 10.0f));
}

// The layout is 750 units wide. A 750-pixel window gives exactly one pixel per unit and keeps the
// 1x atlas, while 751 goes just over and takes the 2x one. A zero size falls back to 1x.
INSTANTIATE_TEST_SUITE_P(ScreenWidths, UiSystemAtlasChoice,
                         testing::Values(AtlasChoice{{540.0f, 960.0f}, 32},
                                         AtlasChoice{{750.0f, 1334.0f}, 32},
                                         AtlasChoice{{751.0f, 1334.0f}, 64},
                                         AtlasChoice{{1125.0f, 2436.0f}, 64},
                                         AtlasChoice{{0.0f, 0.0f}, 32}),
                         [](const testing::TestParamInfo<AtlasChoice>& info) {
                           // Test names must be unique and alphanumeric, so the width is cut to an
                           // integer, as in "Width540"; two cases of equal width would clash.
                           return "Width" + std::to_string(static_cast<int>(info.param.screen.x));
                         });

TEST(UiSystemAtlas, KeepsTheAtlasItChoseWhenTheWindowGrows) {
  UiSystem ui;
  UiSystemOptions options{FixtureFolder() / "content", FixtureFolder() / "atlas", false, 512};
  options.screenSize = {540.0f, 960.0f};
  std::string error;
  ASSERT_TRUE(ui.Init(options, error)) << error;
  PointerInput pointer;
  pointer.screenWidth = 1125.0f;
  pointer.screenHeight = 2436.0f;
  // The new window size reaches the canvas through the pointer input. 1125 / 750 gives the scale
  // 1.5, which at start-up would have picked the 64-pixel atlas.
  ui.Update(Clock{}, pointer);
  EXPECT_FLOAT_EQ(ui.canvas().scaleFactor(), 1.5f);
  EXPECT_EQ(ui.atlas().width(), 32);
}

}  // namespace
}  // namespace marivex::ui
