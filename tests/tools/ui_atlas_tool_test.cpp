// The atlas tool on small folders of art: what it refuses, and the edges it extrudes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class UiAtlasTool : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() /
        ("marivex-ui-atlas-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "art" / "common");
    Write("slices.json", "{}");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / "art" / path) << text;
  }
  int Run() {
    const std::string command = std::string(MARIVEX_UI_ATLAS_TOOL) + " --art '" +
                                (root_ / "art").string() + "' --slices '" +
                                (root_ / "art" / "slices.json").string() + "' --out '" +
                                (root_ / "out").string() + "' 2>/dev/null";
    return std::system(command.c_str());
  }

  fs::path root_;
};

const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6"><rect width="10" height="6" fill="#ff0000"/></svg>)";

TEST_F(UiAtlasTool, PacksADrawingWithItsEdgesRepeatedIntoThePadding) {
  Write("common/red.svg", kRedSquare);
  Write("slices.json", R"({"common/red": [4, 2, 4, 2]})");
  ASSERT_EQ(Run(), 0);
  std::ifstream in(root_ / "out" / "atlas.json");
  const nlohmann::json table = nlohmann::json::parse(in);
  const nlohmann::json& red = table.at("sprites").at("common/red");
  EXPECT_EQ(red.at("w"), 20);
  EXPECT_EQ(red.at("h"), 12);
  EXPECT_EQ(red.at("border"), nlohmann::json::array({4, 2, 4, 2}));
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels =
      stbi_load((root_ / "out" / "atlas.png").string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  const int x = red.at("x").get<int>() - 2;  // the outermost pixel of the padding
  const int y = red.at("y").get<int>() - 2;
  const unsigned char* corner = &pixels[(y * width + x) * 4];
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[3], 255);
  stbi_image_free(pixels);
}

struct Refusal {
  const char* what;
  const char* svg;
  const char* slices;
};

TEST_F(UiAtlasTool, RefusesArtItCannotPlaceExactly) {
  const Refusal cases[] = {
      {"no size on the drawing", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", "{}"},
      {"a size in other units",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="1cm"/>)", "{}"},
      {"borders for no drawing", kRedSquare, R"({"common/blue": [1, 1, 1, 1]})"},
      {"borders wider than the drawing", kRedSquare, R"({"common/red": [6, 0, 6, 0]})"},
      {"a border that is no whole number", kRedSquare, R"({"common/red": [1, 1, 1]})"},
      {"slices that are no object", kRedSquare, R"([1, 2])"},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    Write("common/red.svg", refusal.svg);
    Write("slices.json", refusal.slices);
    EXPECT_NE(Run(), 0);
  }
}

}  // namespace
