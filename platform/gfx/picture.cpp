/*
 * Moves RGBA pictures to and from PNG files and finds unused screenshot names. Pixels take 4 bytes
 * each and rows follow one another without padding, which the flip, the size check and the stride
 * all count on.
 */
#include "platform/gfx/picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace marivex {

void FlipRows(Picture& picture) {
  const auto rowBytes = static_cast<std::ptrdiff_t>(picture.width) * 4;
  auto top = picture.rgba.begin();
  auto bottom = picture.rgba.begin() + rowBytes * (picture.height - 1);
  // With 3 rows, the outer two swap and the middle one stays.
  while (top < bottom) {
    std::swap_ranges(top, top + rowBytes, bottom);
    top += rowBytes;
    bottom -= rowBytes;
  }
}

bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& error) {
  const std::size_t expected =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
  // The encoder gets only a pointer and the dimensions, so the size must match them: 2 x 3 pixels
  // need 24 bytes.
  if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != expected) {
    error = "The picture for " + file.string() + " is empty or has the wrong size";
    return false;
  }
  // A folder that cannot be made shows up as a failed write below.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  if (stbi_write_png(file.string().c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                     picture.width * 4) == 0) {
    error = "The screenshot cannot be written to " + file.string();
    return false;
  }
  return true;
}

Picture ReadPng(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  // The 4 requests RGBA whatever the file holds; channels receives the file's own count.
  unsigned char* pixels =
      stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (pixels == nullptr) return Picture{};
  picture.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(picture.width) * picture.height * 4);
  // The pixels belong to stb_image and are released once copied.
  stbi_image_free(pixels);
  return picture;
}

std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / ("screenshot-" + std::string(stamp) + ".png");
  // The first repeat within a second ends in "-2". No file is created here, so a name counts as
  // taken only once written.
  for (int number = 2; std::filesystem::exists(path); ++number)
    path = folder / ("screenshot-" + std::string(stamp) + "-" + std::to_string(number) + ".png");
  return path;
}

}  // namespace marivex
