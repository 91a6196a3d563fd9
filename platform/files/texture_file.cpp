/*
 * Decodes a picture file with stb_image and copies its pixels into a Texture of four bytes per
 * pixel.
 */
#include <stb/stb_image.h>

#include <cstring>

#include "platform/files/resource_files.h"

namespace marivex {

std::shared_ptr<Texture> ReadPngTexture(const std::filesystem::path& file, std::string name,
                                        std::string& error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // STBI_rgb_alpha makes the result four channels whatever the file holds, which the size below
  // relies on.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, STBI_rgb_alpha);
  if (!pixels) {
    error = std::string("not a picture: ") + stbi_failure_reason();
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->width = width;
  texture->height = height;
  // Widened before multiplying so the product is not computed in int; 256 by 128 pixels take
  // 131072 bytes.
  texture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::memcpy(texture->rgba.data(), pixels, texture->rgba.size());
  stbi_image_free(pixels);
  return texture;
}

}  // namespace marivex
