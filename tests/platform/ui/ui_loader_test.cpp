/*
 * Covers reading sprite atlases and JSON object trees: what good input yields, and what the error
 * text says about bad input. Fixture files supply most good cases, while short JSON strings drive
 * the two parameterised refusal suites. Input goes through SpriteAtlas, UiLoader or UiLibrary, and
 * the resulting tree is then queried with FindWidget, RequireChild and UiBinder. A failure comes
 * back as false or null with a message in `error`, which is why the success assertions stream that
 * string.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/widgets.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

using testing_ui::FixtureAtlas;
using testing_ui::FixtureFolder;

TEST(SpriteAtlasFile, ReadsSizesBordersAndPixels) {
  const SpriteAtlas& atlas = FixtureAtlas();
  EXPECT_EQ(atlas.width(), 64);
  EXPECT_EQ(atlas.height(), 32);
  EXPECT_EQ(atlas.spriteCount(), 4u);
  const Sprite* button = atlas.Find("common/button_blue");
  ASSERT_NE(button, nullptr);
  // The four numbers are x, y, width and height in atlas pixels. `size` is in separate layout
  // units: here 24 x 12 pixels stand for 96 x 48 units, four units to a pixel.
  EXPECT_EQ(button->pixels, glm::ivec4(8, 0, 24, 12));
  EXPECT_EQ(button->size, glm::vec2(96, 48));
  EXPECT_EQ(button->border, glm::vec4(20, 10, 20, 10));
  EXPECT_TRUE(button->sliced());
  // Texture coordinates are pixel edges divided by the atlas size: the left edge gives 8 / 64 =
  // 0.125 and the far vertical edge gives (0 + 12) / 32 = 0.375.
  EXPECT_FLOAT_EQ(button->uvMin.x, 8.0f / 64.0f);
  EXPECT_FLOAT_EQ(button->uvMax.y, 12.0f / 32.0f);
  EXPECT_EQ(atlas.Find("common/missing"), nullptr);
  // Fatal on a mismatch, because the index computed below would otherwise read past the end of the
  // pixel data.
  ASSERT_EQ(atlas.rgba().size(), 64u * 32u * 4u);
  // The icon's pixels are green.
  const std::size_t icon = (20u * 64u + 4u) * 4u;
  // Pixels are stored row by row at four bytes each, so pixel (4, 20) starts at byte (20 * 64 + 4)
  // * 4 = 5136 and its green channel is the byte after that.
  EXPECT_EQ(atlas.rgba()[icon + 1], 180);
}

// One refused atlas text, with a fragment that its error message must contain.
struct BadAtlas {
  const char* json;
  const char* fault;
};

class SpriteAtlasRefuses : public testing::TestWithParam<BadAtlas> {};

// The file name given to Parse is only a label for messages here, as the text itself comes from
// the parameter. The message must carry both that label and the fault.
TEST_P(SpriteAtlasRefuses, WithTheFault) {
  SpriteAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.Parse(GetParam().json, "atlas.json", error));
  EXPECT_NE(error.find("atlas.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
}

// Each text breaks one rule. In the third, x 0 plus width 9 ends at 9 in an atlas only 8 wide; the
// fifth gives a border of two numbers, where a full one has four, as in the fixture's button.
INSTANTIATE_TEST_SUITE_P(
    Faults, SpriteAtlasRefuses,
    testing::Values(BadAtlas{"[1]", "not a JSON object"},
                    BadAtlas{R"({"width": 8, "sprites": {}})", "needs"},
                    BadAtlas{R"({"width": 8, "height": 8, "sprites": {"a": {"x": 0, "y": 0,
                                 "w": 9, "h": 1}}})",
                             "\"a\" lies outside"},
                    BadAtlas{R"({"width": 8, "height": 8, "sprites": {"a": {"x": 0, "y": 0,
                                 "w": 1}}})",
                             "needs an integer \"h\""},
                    BadAtlas{R"({"width": 8, "height": 8, "sprites": {"a": {"x": 0, "y": 0,
                                 "w": 1, "h": 1, "border": [1, 2]}}})",
                             "\"border\""}));

TEST(UiLoaderFile, BuildsTheTreeWithItsWidgets) {
  UiLoader loader(&FixtureAtlas());
  std::string error;
  const std::filesystem::path file = FixtureFolder() / "content" / "Panel_Test.json";
  const std::unique_ptr<UiObject> root = loader.LoadFile(file, error);
  ASSERT_NE(root, nullptr) << error;
  EXPECT_EQ(root->name(), "Panel_Test");
  EXPECT_EQ(root->sourceFile(), file.string());
  EXPECT_EQ(root->rect().anchorMax, glm::vec2(1.0f));

  const Image* start = FindWidget<Image>(*root, "Panel_Center/Button_Start");
  ASSERT_NE(start, nullptr);
  // Compares addresses, not contents: the image must point at the entry in the very atlas handed
  // to the loader. This works because FixtureAtlas returns the same object on each call.
  EXPECT_EQ(start->sprite(), FixtureAtlas().Find("common/button_blue"));
  EXPECT_EQ(start->type, Image::Type::Sliced);
  EXPECT_NE(FindWidget<Button>(*root, "Panel_Center/Button_Start"), nullptr);
  const Text* label = FindWidget<Text>(*root, "Panel_Center/Button_Start/Text");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Start");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(label->bestFit);
  EXPECT_EQ(label->effect.kind, TextEffect::Kind::Outline);
  EXPECT_FLOAT_EQ(label->effect.width, 3.0f);
  // The blue byte 0x4E is 78, so the channel is 78 / 255, about 0.306; the tolerance absorbs float
  // rounding.
  EXPECT_NEAR(label->effect.color.b, 0x4E / 255.0f, 1e-6f);
  // Find must reach inactive objects too, otherwise this line would dereference null.
  EXPECT_FALSE(root->Find("Panel_Hidden")->activeSelf());
  const Image* ring = FindWidget<Image>(*root, "Image_Ring");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->fillMethod, Image::FillMethod::Radial360);
  EXPECT_EQ(ring->fillOrigin, Image::FillOrigin::Top);
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(root->Find("Image_Ring")->rect().rotation, 45.0f);
  EXPECT_FLOAT_EQ(root->Find("Panel_Ghost")->Get<CanvasGroup>()->alpha, 0.5f);
}

struct BadTree {
  const char* json;
  const char* path;   // the object path the error must name
  const char* fault;  // and the fault
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadTree. It labels a failing case with its fault instead of a dump of the struct's bytes.
void PrintTo(const BadTree& tree, std::ostream* out) {
  *out << tree.fault;
}

class UiLoaderRefuses : public testing::TestWithParam<BadTree> {};

TEST_P(UiLoaderRefuses, NamingTheFileThePathAndTheFault) {
  UiLoader loader(&FixtureAtlas());
  std::string error;
  EXPECT_EQ(loader.Parse(GetParam().json, "content/ui/Panel_Bad.json", error), nullptr);
  // Searching backwards from index 0 can match only at index 0, so this tests that the message
  // starts with the file name.
  EXPECT_EQ(error.rfind("content/ui/Panel_Bad.json: ", 0), 0u) << error;
  // The separators on both sides make the path match whole: an expected "P" is not satisfied by a
  // message that names "P/A".
  EXPECT_NE(error.find(std::string(": ") + GetParam().path + ": "), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
}

// Misspelt members are errors rather than being skipped, so "buton" stops the load. A child
// without a name has no path of its own, so its fault is reported against the parent, "P". The
// colour "#12345" fails with five digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, UiLoaderRefuses,
    testing::Values(
        BadTree{R"({"name": "P", "children": [{"name": "A", "image": {"sprite": "common/nope"}}]})",
                "P/A", "unknown picture \"common/nope\""},
        BadTree{R"({"name": "P", "children": [{"name": "A", "buton": {}}]})", "P/A",
                "unknown member \"buton\""},
        BadTree{R"({"name": "P", "children": [{"name": "A", "text": {"fontsize": 3}}]})", "P/A",
                "text: unknown member \"fontsize\""},
        BadTree{R"({"name": "P", "children": [{"size": [1, 2]}]})", "P",
                "an object without a \"name\""},
        BadTree{R"({"name": "P", "pos": [1]})", "P", "\"pos\" is not [x, y]"},
        BadTree{R"({"name": "P", "image": {"color": "#12345"}})", "P", "not a colour"},
        BadTree{R"({"name": "P", "anchor": "middle"})", "P", "unknown anchor preset \"middle\""},
        BadTree{R"({"name": "P", "image": {}, "text": {}})", "P",
                "one of an image, a text or particles"},
        BadTree{R"({"name": "P", "image": {"type": "tiled"}})", "P",
                "\"type\" has no value \"tiled\""},
        BadTree{R"({"name": "P", "children": {"name": "A"}})", "P", "\"children\" is not a list"},
        BadTree{R"({"name": "P", "active": 1})", "P", "\"active\" is not true or false"},
        BadTree{R"({"name": "P", "text": {"font": "Arial"}})", "P", "unknown font \"Arial\""}));

// The example in the format's documentation is a file the loader takes as it stands.
TEST(UiLoaderFormat, TheDocumentedExampleLoads) {
  // Reads the header from the source tree by climbing two levels from the fixtures folder, so
  // moving either one breaks this path.
  std::ifstream header(MARIVEX_TEST_FIXTURES "/../../platform/ui/ui_loader.h");
  ASSERT_TRUE(header);
  std::string line, example;
  bool inExample = false;
  while (std::getline(header, line)) {
    if (line.rfind("// EXAMPLE", 0) == 0) {
      inExample = true;
      continue;
    }
    // The example ends at the first line that lacks the "//   " prefix. Passing this check also
    // guarantees at least five characters, so substr(5) below cannot throw; it strips the prefix
    // and keeps any deeper indentation.
    if (inExample && line.rfind("//   ", 0) != 0) break;
    if (inExample) example += line.substr(5) + "\n";
  }
  // Catches a renamed or missing EXAMPLE marker, which would otherwise show up as a puzzling JSON
  // error.
  ASSERT_FALSE(example.empty());
  UiLoader loader(&FixtureAtlas());
  std::string error;
  const std::unique_ptr<UiObject> root = loader.Parse(example, "example", error);
  ASSERT_NE(root, nullptr) << error << "\n" << example;
  EXPECT_NE(FindWidget<Button>(*root, "Button_Start"), nullptr);
  EXPECT_EQ(FindWidget<Text>(*root, "Button_Start/Text")->text(), "Start");
}

TEST(UiLoaderText, RefusesTextThatIsNotJson) {
  UiLoader loader;
  std::string error;
  // The text stops right after a colon, so it fails as JSON before there is any object whose path
  // could be named.
  EXPECT_EQ(loader.Parse("{\"name\": ", "content/ui/Panel_Cut.json", error), nullptr);
  EXPECT_EQ(error.rfind("content/ui/Panel_Cut.json: not JSON", 0), 0u) << error;
}

TEST(UiLibraryFolder, LoadsScreensAndCopiesTemplatesUnderAParent) {
  UiLibrary library(FixtureFolder() / "content", &FixtureAtlas());
  std::string error;
  UiObject canvas("Canvas");
  ASSERT_TRUE(library.LoadAllScreens(canvas, error)) << error;
  ASSERT_NE(canvas.Find("Panel_Test/Panel_Center/Button_Start"), nullptr);

  UiObject& list = canvas.CreateChild("List");
  UiObject* first = library.Instantiate(list, "Items/ItemRow", error);
  UiObject* second = library.Instantiate(list, "Items/ItemRow", error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_NE(second, nullptr) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(list.childCount(), 2u);
  EXPECT_EQ(first->rect().localScale, glm::vec2(1.0f));  // authored 0.5, placed at 1
  EXPECT_EQ(first->rect().sizeDelta, glm::vec2(600, 100));
  // The icon took its picture's own size.
  EXPECT_EQ(first->Find("Image_Icon")->rect().sizeDelta, glm::vec2(64, 64));
  // Changing one copy must leave the other at the template's "Row", which shows that the two
  // instances share no text state.
  first->Find("Text_Title")->Get<Text>()->SetText("changed");
  EXPECT_EQ(second->Find("Text_Title")->Get<Text>()->text(), "Row");
  EXPECT_TRUE(library.CheckAllTemplates(error)) << error;

  EXPECT_EQ(library.Instantiate(list, "Items/NoSuchRow", error), nullptr);
  EXPECT_NE(error.find("NoSuchRow.json: cannot be read"), std::string::npos) << error;
  // Names that climb out with ".." must give null as well, for templates and for screens.
  EXPECT_EQ(library.Instantiate(list, "../Panel_Test", error), nullptr);
  EXPECT_EQ(library.LoadScreen("../../etc/passwd", error), nullptr);
}

TEST(UiLookup, RequireChildNamesTheFileAndPathOfWhatIsMissingOrOfTheWrongType) {
  UiLibrary library(FixtureFolder() / "content", &FixtureAtlas());
  std::string error;
  const std::unique_ptr<UiObject> screen = library.LoadScreen("Panel_Test", error);
  ASSERT_NE(screen, nullptr) << error;
  const std::string file = library.ScreenFile("Panel_Test").string();

  EXPECT_NE(RequireChild<Button>(*screen, "Panel_Center/Button_Start", error), nullptr);
  EXPECT_EQ(RequireChild<Button>(*screen, "Panel_Center/Button_Stop", error), nullptr);
  // Full equality, not a search: each failed lookup replaces the previous message in `error`
  // rather than adding to it.
  EXPECT_EQ(error, file + ": Panel_Test/Panel_Center/Button_Stop: no such object");
  EXPECT_EQ(RequireChild<Text>(*screen, "Panel_Center/Button_Start", error), nullptr);
  EXPECT_EQ(error, file + ": Panel_Test/Panel_Center/Button_Start: is not a Text");

  // From a part of the tree the path still starts at the file's top object.
  UiObject* center = screen->Find("Panel_Center");
  EXPECT_EQ(RequireChild<Image>(*center, "Image_Nope", error), nullptr);
  EXPECT_EQ(error, file + ": Panel_Test/Panel_Center/Image_Nope: no such object");

  // A binder lets lookups go on after a failure, so a caller can bind everything and check ok()
  // once. It keeps the first fault: the later miss on "Nothing" does not overwrite the message
  // about Image_Back.
  UiBinder bind(*screen);
  EXPECT_NE(bind.Require<Image>("Image_Back"), nullptr);
  EXPECT_EQ(bind.Require<Button>("Image_Back"), nullptr);
  EXPECT_EQ(bind.Object("Nothing"), nullptr);
  EXPECT_FALSE(bind.ok());
  EXPECT_EQ(bind.error(), file + ": Panel_Test/Image_Back: is not a Button");
}

}  // namespace
}  // namespace marivex::ui

namespace marivex::ui {
namespace {

// The atlas the build packs from the UI art reads with its pictures and nine-slice borders.
TEST(GameAtlas, ReadsThePackedUiArt) {
  // Needs the build step that packs the art to have filled the generated directory before this
  // runs.
  SpriteAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.Load(std::filesystem::path(MARIVEX_GENERATED_DIR) / "ui", true, error))
      << error;
  // Casting the width first makes the whole product std::size_t, so a large atlas cannot overflow
  // int.
  EXPECT_EQ(atlas.rgba().size(), static_cast<std::size_t>(atlas.width()) * atlas.height() * 4);
  const Sprite* button = atlas.Find("common/button_blue");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->sliced());
  EXPECT_GT(button->size.x, 0.0f);
  for (const char* name : {"common/coin", "gameover/ring", "home/logo_en", "home/logo_cn"})
    EXPECT_NE(atlas.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace marivex::ui
