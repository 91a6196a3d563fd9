// The atlas tool on small folders of art: what it refuses, and the edges it extrudes.

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class UiAtlasTool : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("marivex-ui-atlas-" + std::to_string(::getpid()) + "-" + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "art" / "common");
    Write("slices.json", "{}");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The path is relative to art, and its folder must already exist; SetUp makes only common.
  // Writing the same path again replaces the earlier text.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / "art" / path) << text;
  }
  // Returns the raw status of std::system, so callers compare it with zero only. An empty icons
  // path leaves the option out of the command.
  int Run(const fs::path& icons = {}) {
    std::string command = std::string(MARIVEX_UI_ATLAS_TOOL) + " --art '" +
                          (root_ / "art").string() + "' --slices '" +
                          (root_ / "art" / "slices.json").string() + "' --out '" +
                          (root_ / "out").string() + "'";
    if (!icons.empty()) command += " --icons '" + icons.string() + "'";
    return std::system((command + " 2>/dev/null").c_str());
  }
  // A table that was not written makes the parse throw, which fails the test.
  nlohmann::json Table(const std::string& stem) {
    std::ifstream in(root_ / "out" / (stem + ".json"));
    return nlohmann::json::parse(in);
  }
  // RGBA pixels of one written atlas, with its width.
  std::vector<unsigned char> Pixels(const std::string& stem, int& width) {
    int height = 0, channels = 0;
    // Asking for four channels gives four bytes per pixel whatever the file stores, which the
    // index sums in the tests rely on.
    unsigned char* pixels = stbi_load((root_ / "out" / (stem + ".png")).string().c_str(), &width,
                                      &height, &channels, 4);
    // A missing or unreadable atlas comes back as an empty vector, so tests assert that it is not
    // empty before they index into it.
    if (pixels == nullptr) return {};
    std::vector<unsigned char> copy(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return copy;
  }

  fs::path root_;
};

const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6"><rect width="10" height="6" fill="#ff0000"/></svg>)";

TEST_F(UiAtlasTool, PacksADrawingAtBothScalesWithItsEdgesRepeatedIntoThePadding) {
  Write("common/red.svg", kRedSquare);
  Write("slices.json", R"({"common/red": [4, 2, 4, 2]})");
  ASSERT_EQ(Run(), 0);
  // The pixel box grows with the scale, 20 by 12 at scale 2 and 10 by 6 at scale 1, while size and
  // border stay in the drawing's own units in both tables.
  for (const auto& [stem, scale] : {std::pair<std::string, int>{"atlas", 2}, {"atlas@1x", 1}}) {
    SCOPED_TRACE(stem);
    const nlohmann::json table = Table(stem);
    EXPECT_EQ(table.at("scale"), scale);
    const nlohmann::json& red = table.at("sprites").at("common/red");
    EXPECT_EQ(red.at("w"), 10 * scale);
    EXPECT_EQ(red.at("h"), 6 * scale);
    EXPECT_EQ(red.at("size"), nlohmann::json::array({10, 6}));
    EXPECT_EQ(red.at("border"), nlohmann::json::array({4, 2, 4, 2}));
    int width = 0;
    const std::vector<unsigned char> pixels = Pixels(stem, width);
    ASSERT_FALSE(pixels.empty());
    const int x = red.at("x").get<int>() - 2;  // the outermost pixel of the padding
    const int y = red.at("y").get<int>() - 2;
    // This pixel lies diagonally outside the sprite, so it is red and opaque only if the edges
    // were repeated both sideways and up or down.
    const unsigned char* corner = &pixels[static_cast<size_t>(y * width + x) * 4];
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[3], 255);
  }
}

// The item icons come drawn at 2x; the 1x atlas holds them averaged down, weighted by alpha so
// the clear half lends the edge no black.
TEST_F(UiAtlasTool, ReducesTheItemIconsForThe1xAtlas) {
  Write("common/red.svg", kRedSquare);
  const fs::path icons = root_ / "icons";
  fs::create_directories(icons);
  // 4 x 2 pixels: a left half of opaque blue, a right half whose top row is clear.
  const unsigned char blue[4] = {0, 0, 255, 255};
  const unsigned char clear[4] = {0, 0, 0, 0};
  const unsigned char green[4] = {0, 255, 0, 255};
  std::vector<unsigned char> icon;
  for (const unsigned char* pixel : {blue, blue, clear, clear, blue, blue, green, green})
    icon.insert(icon.end(), pixel, pixel + 4);
  // The row stride is 16 bytes, 4 pixels of 4 bytes each; the writer returns zero when it fails.
  ASSERT_NE(stbi_write_png((icons / "icon_a.png").string().c_str(), 4, 2, 4, icon.data(), 16), 0);
  ASSERT_EQ(Run(icons), 0);
  const nlohmann::json twice = Table("atlas").at("sprites").at("ItemIcon/icon_a");
  const nlohmann::json once = Table("atlas@1x").at("sprites").at("ItemIcon/icon_a");
  // The 4 x 2 pixels count as a 2 x 1 sprite in both tables, so each pixel of the 1x atlas stands
  // for a block of 2 x 2.
  EXPECT_EQ(twice.at("size"), nlohmann::json::array({2, 1}));
  EXPECT_EQ(once.at("size"), twice.at("size"));
  EXPECT_EQ(once.at("w"), 2);
  EXPECT_EQ(once.at("h"), 1);
  int width = 0;
  const std::vector<unsigned char> pixels = Pixels("atlas@1x", width);
  ASSERT_FALSE(pixels.empty());
  const size_t at = static_cast<size_t>(once.at("y").get<int>() * width + once.at("x").get<int>());
  const unsigned char* left = &pixels[at * 4];
  const unsigned char* right = &pixels[(at + 1) * 4];
  EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{0, 0, 255, 255}));
  // The right block holds two clear and two green pixels. Alpha averages to 510 / 4 = 127.5,
  // stored as 128, while green weighted by alpha stays at 510 * 255 / 510 = 255. A plain average
  // would have halved the green too.
  EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{0, 255, 0, 128}));
}

struct Refusal {
  const char* what;
  const char* svg;
  const char* slices;
};

TEST_F(UiAtlasTool, RefusesArtItCannotPlaceExactly) {
  // The first two cases break the drawing and keep the slices empty; the other four keep a good
  // drawing and break the slices. In the case of wide borders the first and third values add up to
  // 12, more than either side of the 10 by 6 drawing.
  const Refusal cases[] = {
      {"no size on the drawing", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", "{}"},
      {"a size in other units",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="1cm"/>)", "{}"},
      {"borders for no drawing", kRedSquare, R"({"common/blue": [1, 1, 1, 1]})"},
      {"borders wider than the drawing", kRedSquare, R"({"common/red": [6, 0, 6, 0]})"},
      {"a border that is no whole number", kRedSquare, R"({"common/red": [1, 1, 1]})"},
      {"slices that are no object", kRedSquare, R"([1, 2])"},
  };
  // Both files are overwritten on each pass, so no case inherits the input of the one before it.
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    Write("common/red.svg", refusal.svg);
    Write("slices.json", refusal.slices);
    EXPECT_NE(Run(), 0);
  }
}

}  // namespace
