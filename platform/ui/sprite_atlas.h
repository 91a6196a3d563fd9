#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::ui {

// One picture of the UI atlas.
struct Sprite {
  std::string name;        // the art file's stem with its folder: "common/button_blue"
  glm::ivec4 pixels{0};    // x, y, width, height in atlas pixels, origin top-left
  glm::vec2 size{0.0f};    // reference units (the picture's own size on a 750-wide screen)
  glm::vec4 border{0.0f};  // nine-slice borders left, bottom, right, top in reference units
  glm::vec2 uvMin{0.0f};   // texture coordinates of the top-left corner (v down)
  glm::vec2 uvMax{0.0f};   // of the bottom-right corner
  // Every pixel opaque white (known once the atlas's pixels are read): drawn as flat colour,
  // without sampling the atlas.
  bool flat = false;
  bool sliced() const { return border != glm::vec4(0.0f); }
};

// The UI's pictures packed into one RGBA texture at build time, twice: "atlas.png" (straight
// alpha) and "atlas.json" at 2 pixels per reference unit, "atlas@1x.png" and "atlas@1x.json" at 1,
// with the same sprites of the same sizes. A table reads
//   {"width": W, "height": H, "scale": S,
//    "sprites": {"common/button_blue": {"x": 0, "y": 0, "w": 96, "h": 48,
//                                       "size": [192, 96], "border": [40, 20, 40, 20]}, ...}}
// where x, y, w, h are atlas pixels from the top-left, `size` the picture's size in reference
// units and `border` its nine-slice borders (left, bottom, right, top) in reference units.
class SpriteAtlas {
 public:
  // The atlas a canvas drawing `scaleFactor` screen pixels per reference unit needs: "atlas@1x"
  // up to 1 (a 2x atlas there only costs memory), "atlas" above.
  static std::string_view FileStemFor(float scaleFactor);

  // Reads "<stem>.json" in `folder`, and with `readPixels` "<stem>.png" too (a headless host
  // needs only the sizes). False with `error` naming the file and the fault.
  bool Load(const std::filesystem::path& folder, bool readPixels, std::string& error,
            std::string_view stem = "atlas");
  // The same from a JSON text already read (tests); `origin` names it in errors.
  bool Parse(std::string_view json, std::string_view origin, std::string& error);

  // The picture of that name, or null.
  const Sprite* Find(std::string_view name) const;
  std::size_t spriteCount() const { return sprites_.size(); }

  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return scale_; }  // atlas pixels per reference unit
  // width * height * 4 bytes, rows from the top; empty when the pixels were not read.
  std::span<const std::uint8_t> rgba() const { return {rgba_.get(), rgbaSize_}; }
  const std::filesystem::path& folder() const { return folder_; }
  // Frees the pixels once the GPU has its copy (the sizes and names stay).
  void ReleasePixels() {
    rgba_.reset();
    rgbaSize_ = 0;
  }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  int width_ = 0;
  int height_ = 0;
  float scale_ = 1.0f;
  void MarkFlatSprites();

  std::unordered_map<std::string, Sprite, NameHash, std::equal_to<>> sprites_;
  // The decoder's own buffer, kept as it is: a second copy of a large atlas would double the
  // memory its loading takes.
  struct FreePixels {
    void operator()(std::uint8_t* pixels) const;
  };
  std::unique_ptr<std::uint8_t, FreePixels> rgba_;
  std::size_t rgbaSize_ = 0;
  std::filesystem::path folder_;
};

}  // namespace marivex::ui
