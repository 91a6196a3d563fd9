#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marivex {

// A picture: its resource name, its size in pixels and, where the loader keeps them on the CPU,
// its pixels as 8-bit RGBA rows from the top.
struct Texture {
  std::string name;
  int width = 0;                   // pixels
  int height = 0;                  // pixels
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, or empty

  bool hasPixels() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace marivex
