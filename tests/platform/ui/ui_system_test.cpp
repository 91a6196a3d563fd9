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
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(
        ui_.Init({FixtureFolder() / "content", FixtureFolder() / "atlas", false, 512}, error))
        << error;
    ASSERT_TRUE(ui_.library().LoadAllScreens(ui_.canvas().root(), error)) << error;
    clock_.deltaTime = clock_.unscaledDeltaTime = 1.0f / 60.0f;
  }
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
  UiParticles* particles = RequireChild<UiParticles>(*effect, "", error);
  ASSERT_NE(particles, nullptr) << error;
  ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  // Paused game time holds the sparks where they are.
  Clock paused = clock_;
  paused.deltaTime = 0;
  for (int i = 0; i < 60; ++i) ui_.Update(paused, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  for (int i = 0; i < 60; ++i) ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 0u);
  EXPECT_FALSE(particles->effect().isAlive());
  particles->Play();
  ui_.Update(clock_, pointer_);
  EXPECT_EQ(SoftDiscs(), 16u);
  EXPECT_EQ(particles->effect().playCount(), 2);
}

TEST_F(UiSystemTest, ChecksEveryTextShownOrNotForOverflowAndMissingGlyphs) {
  EXPECT_TRUE(ui_.CheckTexts(ui_.canvas().root()).empty());
  UiObject& hidden = ui_.canvas().root().CreateChild("Panel_Extra");
  hidden.SetActive(false);
  UiObject& label = hidden.CreateChild("Text_Long");
  label.rect().sizeDelta = {100, 40};
  label.Add<Text>().SetText("Much too long for this box");
  UiObject& glyph = hidden.CreateChild("Text_Glyph");
  glyph.rect().sizeDelta = {400, 100};
  glyph.Add<Text>().SetText("ok \uE000");
  const std::vector<TextFault> faults = ui_.CheckTexts(ui_.canvas().root());
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].where, "(built in code): Canvas/Panel_Extra/Text_Long");
  EXPECT_TRUE(faults[0].overflows);
  EXPECT_EQ(faults[1].missing, U"\uE000");
  EXPECT_FALSE(faults[1].overflows);
  EXPECT_FALSE(hidden.activeSelf());
}

TEST_F(UiSystemTest, RefusesAMissingAtlas) {
  UiSystem other;
  std::string error;
  EXPECT_FALSE(other.Init({FixtureFolder() / "content", FixtureFolder() / "nowhere"}, error));
  EXPECT_NE(error.find("atlas.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace marivex::ui
