#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marivex {

// A font file to read, and which face of a collection (.ttc) to use.
struct FontFace {
  std::filesystem::path file;
  int index = 0;
};

// The system fonts the game's texts need, in fallback order: DejaVu for Latin and Cyrillic,
// WenQuanYi Micro Hei for Chinese.
std::vector<FontFace> SystemFontFaces();

// Glyphs rasterised with stb_truetype into one alpha picture, on first use. Faces are tried in
// the order added: a character is taken from the first face that has it, else the first face's
// missing-glyph box is shown. Sizes are pixels at the bake height; text of other heights scales.
class FontAtlas {
 public:
  struct Glyph {
    int x = 0, y = 0;           // top-left in the atlas, pixels
    int width = 0, height = 0;  // pixels
    float offsetX = 0;          // from the pen to the glyph's left edge
    float offsetY = 0;          // from the baseline to the glyph's top edge (negative is up)
    float advance = 0;          // how far the pen moves on
  };

  explicit FontAtlas(int atlasSide = 1024, float bakeHeight = 48.0f);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Adds a face to the fallback chain; logs and returns false when the file is missing or (for
  // the first face, read at once) not a font. A later face that turns out not to be a font is
  // logged when it is first needed and skipped.
  bool AddFace(const FontFace& face);
  std::size_t faceCount() const { return faces_.size(); }

  // The glyph for a character, rasterised now if it is new. Needs at least one face.
  const Glyph& GlyphFor(char32_t codePoint);

  float bakeHeight() const { return bakeHeight_; }
  float ascent() const { return ascent_; }          // pixels above the baseline
  float lineHeight() const { return lineHeight_; }  // pixels from one baseline to the next
  // Width in pixels of a line of text drawn `pixelHeight` high.
  float MeasureLine(std::u32string_view line, float pixelHeight);

  int side() const { return side_; }
  const std::vector<std::uint8_t>& alpha() const { return alpha_; }  // side * side, rows from top
  // Whether glyphs were added since the last MarkUploaded (the GPU copy is out of date).
  bool changed() const { return changed_; }
  void MarkUploaded() { changed_ = false; }
  bool full() const { return full_; }

 private:
  struct Face;
  bool Read(Face& face) const;
  Glyph Bake(char32_t codePoint);
  bool Reserve(int width, int height, int& x, int& y);

  int side_;
  float bakeHeight_;
  float ascent_ = 0;
  float lineHeight_ = 0;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<std::uint8_t> alpha_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool changed_ = false;
  bool full_ = false;
};

}  // namespace marivex
