// The UI atlases the build makes from the SVG art, at 2x and 1x: every drawing is in each at its
// declared size, its nine-slice borders fit inside it, the tables have the shape the screens read
// and the two tables name the same pictures at the same reference sizes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// kArt holds the drawings as authored and kAtlas what the build made from them; the tests compare
// one with the other.
const fs::path kArt = fs::path(MARIVEX_CONTENT_DIR) / "ui" / "art";
const fs::path kAtlas = fs::path(MARIVEX_GENERATED_DIR) / "ui";

// A file that cannot be opened gives empty text. The JSON parser throws on that, so a missing
// table fails its test and does not pass as an empty one.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One atlas the build writes: its file name without extension and its pixels per reference unit.
struct Atlas {
  const char* stem;
  int scale;
};
// The order matters: the last test takes the first entry as the 2x atlas and the second as the 1x
// one.
const Atlas kAtlases[] = {{"atlas", 2}, {"atlas@1x", 1}};

nlohmann::json LoadTable(const Atlas& atlas) {
  return nlohmann::json::parse(ReadText(kAtlas / (std::string(atlas.stem) + ".json")));
}

// The width and height on the root element of an SVG, as the artist wrote them.
std::pair<int, int> DeclaredSize(const fs::path& svg) {
  const std::string text = ReadText(svg);
  std::smatch root;
  EXPECT_TRUE(std::regex_search(text, root, std::regex("<svg[^>]*>"))) << svg;
  std::smatch width;
  std::smatch height;
  // The matches below hold iterators into the searched string, so the tag needs a named string
  // that outlives them. Searching this tag alone keeps the sizes of inner shapes out.
  const std::string tag = root.str();
  // The leading space character stops "stroke-width" from matching. Only whole numbers are
  // accepted: "64px" or "12.5" fails the check, and stoi then throws on the empty group, which
  // ends the test.
  EXPECT_TRUE(std::regex_search(tag, width, std::regex("\\swidth=\"([0-9]+)\""))) << svg;
  EXPECT_TRUE(std::regex_search(tag, height, std::regex("\\sheight=\"([0-9]+)\""))) << svg;
  return {std::stoi(width[1].str()), std::stoi(height[1].str())};
}

std::vector<fs::path> ArtFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kArt)) {
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  }
  return files;
}

// The key of a drawing in the tables: its path below the art folder, without extension and with
// forward slashes on any platform. A file at hud/coin.svg becomes "hud/coin".
std::string NameOf(const fs::path& svg) {
  fs::path relative = fs::relative(svg, kArt);
  relative.replace_extension();
  return relative.generic_string();
}

class UiAtlas : public testing::TestWithParam<Atlas> {};

TEST_P(UiAtlas, TableHasTheAgreedShape) {
  const nlohmann::json table = LoadTable(GetParam());
  ASSERT_TRUE(table.is_object());
  // The exact count makes an additional key fail as well: scale, width, height and sprites are the
  // whole table.
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at("scale"), GetParam().scale);
  const int width = table.at("width");
  const int height = table.at("height");
  EXPECT_LE(width, 4096);
  EXPECT_LE(height, 4096);
  ASSERT_TRUE(table.at("sprites").is_object());
  for (const auto& [name, sprite] : table.at("sprites").items()) {
    SCOPED_TRACE(name);
    // Four numbers for the place in the atlas, in pixels, plus size and border, in reference
    // units.
    EXPECT_EQ(sprite.size(), 6u);
    for (const char* key : {"x", "y", "w", "h"}) EXPECT_TRUE(sprite.at(key).is_number_integer());
    EXPECT_EQ(sprite.at("size").size(), 2u);
    EXPECT_EQ(sprite.at("border").size(), 4u);
    EXPECT_GE(sprite.at("x").get<int>(), 0);
    EXPECT_GE(sprite.at("y").get<int>(), 0);
    // Touching the right edge is allowed, because x + w is the first column after the picture.
    EXPECT_LE(sprite.at("x").get<int>() + sprite.at("w").get<int>(), width);
    EXPECT_LE(sprite.at("y").get<int>() + sprite.at("h").get<int>(), height);
  }
}

TEST_P(UiAtlas, EveryDrawingIsInItAtItsScaleTimesItsDeclaredSize) {
  const int scale = GetParam().scale;
  const nlohmann::json sprites = LoadTable(GetParam()).at("sprites");
  const std::vector<fs::path> files = ArtFiles();
  // Without this, an empty or misplaced art folder would skip the loop and pass.
  ASSERT_FALSE(files.empty());
  for (const fs::path& svg : files) {
    const std::string name = NameOf(svg);
    SCOPED_TRACE(name);
    ASSERT_TRUE(sprites.contains(name));
    const auto [width, height] = DeclaredSize(svg);
    const nlohmann::json& sprite = sprites.at(name);
    // The size stays in reference units whatever the scale, while w and h grow with it. A 40 by 24
    // drawing has size [40, 24] in both tables, and w 80, h 48 in the 2x one.
    EXPECT_EQ(sprite.at("size"), nlohmann::json::array({width, height}));
    EXPECT_EQ(sprite.at("w"), scale * width);
    EXPECT_EQ(sprite.at("h"), scale * height);
  }
}

TEST_P(UiAtlas, HoldsEveryItemIconOfTheCatalogueAtItsScale) {
  const int scale = GetParam().scale;
  const nlohmann::json sprites = LoadTable(GetParam()).at("sprites");
  const nlohmann::json catalogue = nlohmann::json::parse(
      ReadText(fs::path(MARIVEX_CONTENT_DIR) / "AssetsBundle" / "Data" / "shop_items.json"));
  for (const nlohmann::json& item : catalogue) {
    // The catalogue stores bare icon names; the tables list them under this prefix. Several items
    // may share an icon, which just repeats the check.
    const std::string name = "ItemIcon/" + item.at("icon").get<std::string>();
    ASSERT_TRUE(sprites.contains(name)) << name;
    const nlohmann::json& sprite = sprites.at(name);
    // Measured against the size in the table itself; that the size matches the drawing is checked
    // by the test above.
    EXPECT_EQ(sprite.at("w"), scale * sprite.at("size")[0].get<int>()) << name;
    EXPECT_EQ(sprite.at("h"), scale * sprite.at("size")[1].get<int>()) << name;
  }
}

TEST_P(UiAtlas, NineSliceBordersAreThoseAuthoredAndFitInsideTheirPicture) {
  const nlohmann::json sprites = LoadTable(GetParam()).at("sprites");
  const nlohmann::json slices = nlohmann::json::parse(ReadText(kArt / "slices.json"));
  for (const auto& [name, sprite] : sprites.items()) {
    SCOPED_TRACE(name);
    const nlohmann::json& border = sprite.at("border");
    const nlohmann::json& size = sprite.at("size");
    // A picture missing from slices.json must carry four zeros, so a border cannot appear in the
    // atlas without having been authored.
    EXPECT_EQ(border,
              slices.contains(name) ? slices.at(name) : nlohmann::json::array({0, 0, 0, 0}));
    for (const nlohmann::json& side : border) EXPECT_GE(side.get<int>(), 0);
    // Entries 0 and 2 share the width, 1 and 3 the height. They may meet but not overlap. Scale
    // plays no part, since borders and size are both in reference units.
    EXPECT_LE(border[0].get<int>() + border[2].get<int>(), size[0].get<int>());
    EXPECT_LE(border[1].get<int>() + border[3].get<int>(), size[1].get<int>());
  }
}

// Half-open: x1 and y1 are the first column and row outside the picture.
struct Rect {
  int x0, y0, x1, y1;
};

TEST_P(UiAtlas, PicturesKeepTheirPaddingApartAndAreNotBlank) {
  const nlohmann::json table = LoadTable(GetParam());
  int width = 0;
  int height = 0;
  int channels = 0;
  const fs::path png = kAtlas / (std::string(GetParam().stem) + ".png");
  // Asking for 0 channels keeps the file's own count, so the check for 4 really shows that the
  // image has alpha.
  unsigned char* pixels = stbi_load(png.string().c_str(), &width, &height, &channels, 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(channels, 4);
  EXPECT_EQ(width, table.at("width"));
  EXPECT_EQ(height, table.at("height"));
  std::vector<Rect> taken;
  for (const auto& [name, sprite] : table.at("sprites").items()) {
    SCOPED_TRACE(name);
    const Rect r{sprite.at("x"), sprite.at("y"),
                 sprite.at("x").get<int>() + sprite.at("w").get<int>(),
                 sprite.at("y").get<int>() + sprite.at("h").get<int>()};
    // Two pixels of extruded edge around every picture, so neighbours never bleed when filtered.
    for (const Rect& other : taken) {
      // Two pixels from each neighbour make a gap of 4: after a picture ending at x1 = 100, the
      // next may start at 104. A gap along one axis is enough. Comparing with the earlier pictures
      // alone still covers each pair once.
      const bool apart = r.x1 + 4 <= other.x0 || other.x1 + 4 <= r.x0 || r.y1 + 4 <= other.y0 ||
                         other.y1 + 4 <= r.y0;
      EXPECT_TRUE(apart);
    }
    taken.push_back(r);
    bool inked = false;
    for (int y = r.y0; y < r.y1 && !inked; ++y) {
      // Rows have no padding, so a pixel starts at (y * width + x) * 4 and its alpha is the fourth
      // byte. Both loops stop at the first pixel that is not fully clear.
      for (int x = r.x0; x < r.x1 && !inked; ++x) inked = pixels[(y * width + x) * 4 + 3] > 0;
    }
    EXPECT_TRUE(inked);
  }
  stbi_image_free(pixels);
}

// Gives the names At2x and At1x. Test names must be unique and made of letters, digits or
// underscores, so the stem "atlas@1x" could not serve.
INSTANTIATE_TEST_SUITE_P(BothScales, UiAtlas, testing::ValuesIn(kAtlases),
                         [](const testing::TestParamInfo<Atlas>& info) {
                           return "At" + std::to_string(info.param.scale) + "x";
                         });

// The screens place a picture by its reference size and borders whichever atlas the window
// took, so the two tables must agree on everything but pixels.
TEST(UiAtlases, NameTheSamePicturesAtTheSameSizesAndBorders) {
  const nlohmann::json twice = LoadTable(kAtlases[0]).at("sprites");
  const nlohmann::json once = LoadTable(kAtlases[1]).at("sprites");
  // Equal counts, together with each name of one table being found in the other, prove that both
  // hold the same set of names.
  EXPECT_EQ(twice.size(), once.size());
  for (const auto& [name, sprite] : twice.items()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(once.contains(name));
    EXPECT_EQ(once.at(name).at("size"), sprite.at("size"));
    EXPECT_EQ(once.at(name).at("border"), sprite.at("border"));
  }
}

}  // namespace
