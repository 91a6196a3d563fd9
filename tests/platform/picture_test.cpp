#include <gtest/gtest.h>
#include <unistd.h>

#include <stb_image.h>

#include <filesystem>

#include "platform/gfx/picture.h"

namespace marivex {
namespace {

Picture Stripes(int width, int height) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(y * 40),
                                               static_cast<std::uint8_t>(x * 40), 7, 255});
    }
  }
  return picture;
}

TEST(Screenshot, FlipRowsReversesTheRows) {
  for (const int height : {1, 2, 3, 4}) {
    Picture picture = Stripes(2, height);
    FlipRows(picture);
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(picture.rgba[static_cast<std::size_t>(y * 8)], (height - 1 - y) * 40) << height;
    FlipRows(picture);
    EXPECT_EQ(picture.rgba, Stripes(2, height).rgba);
  }
}

TEST(Screenshot, WritesAPngThatReadsBackTheSame) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("marivex-shot-" + std::to_string(::getpid())) / "nested" /
                                     "stripes.png";
  std::filesystem::remove_all(file.parent_path());
  const Picture picture = Stripes(3, 5);
  std::string error;
  ASSERT_TRUE(WritePng(file, picture, error)) << error;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 3 * 5 * 4), picture.rgba);
  stbi_image_free(pixels);
}

TEST(Screenshot, RefusesAPictureOfTheWrongSize) {
  Picture picture = Stripes(3, 5);
  picture.rgba.pop_back();
  std::string error;
  EXPECT_FALSE(WritePng(std::filesystem::path(testing::TempDir()) /
                            ("marivex-bad-" + std::to_string(::getpid()) + ".png"),
                        picture, error));
  EXPECT_FALSE(error.empty());
}

TEST(Screenshot, NewNamesDoNotOverwrite) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("marivex-names-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path first = NewScreenshotPath(folder);
  EXPECT_EQ(first.extension(), ".png");
  EXPECT_EQ(first.filename().string().rfind("screenshot-", 0), 0u);
  std::string error;
  ASSERT_TRUE(WritePng(first, Stripes(1, 1), error));
  const std::filesystem::path second = NewScreenshotPath(folder);
  EXPECT_NE(second, first);
  EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
}  // namespace marivex
