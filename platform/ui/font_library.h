#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marivex::ui {

// A font file and which face of a collection (.ttc) to use.
struct FontFile {
  std::filesystem::path file;
  int index = 0;
};

// The faces the game's texts use, in fallback order: a rounded bold Latin face, DejaVu Sans
// Bold for what it lacks (Cyrillic, signs), WenQuanYi Micro Hei for Chinese.
std::vector<FontFile> DefaultFontFiles();

// Glyph metrics and distance-field pictures from TrueType faces (stb_truetype), with no window:
// texts are measured, broken into lines and fitted headless, and the same glyphs drawn by the GL
// pass. A character is taken from the first face that has it.
//
// The pictures are signed distance fields baked at one size into one alpha atlas on first draw,
// so one picture serves every text size and a rim is only a lower edge threshold. Metrics are in
// em units: multiply by the font size.
class FontLibrary {
 public:
  // The bake: glyphs are drawn `kBakeEm` atlas pixels to the em, with `kFieldPadding` pixels of
  // field around them; the field falls by kFieldStep per atlas pixel from the edge value 128.
  static constexpr float kBakeEm = 48.0f;
  static constexpr int kFieldPadding = 6;
  static constexpr float kFieldStep = 128.0f / kFieldPadding;

  struct Metrics {
    float advance = 0;  // em
    int face = -1;      // which face drew it; -1 when none has the character
    int glyphIndex = 0;
  };
  struct Picture {
    bool baked = false;
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels (0 size: nothing to draw)
    float left = 0, top = 0;                  // em, from the pen on the baseline (y up)
  };

  explicit FontLibrary(int atlasSide = 2048);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Adds a face to the fallback chain; false with `error` when the file is not a font.
  bool AddFace(const FontFile& face, std::string& error);
  // Adds the default faces; false when the first is missing (the rest are logged and skipped).
  bool AddDefaultFaces(std::string& error);
  std::size_t faceCount() const { return faces_.size(); }

  // Whether some face has the character (spaces and line breaks count as present).
  bool HasGlyph(char32_t codePoint);
  const Metrics& MetricsOf(char32_t codePoint);
  // Kerning between two characters of the same face, em.
  float Kerning(const Metrics& left, const Metrics& right) const;
  // The distance-field picture of a character, baked now if new.
  const Picture& PictureOf(char32_t codePoint);
  // Bakes every character of `utf8` now, so that a text made of them later (a countdown, a
  // count) lays out and draws without allocating.
  void BakeCharacters(std::string_view utf8);

  // Of the first face, em.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative: below the baseline
  float lineHeight() const { return lineHeight_; }

  int atlasSide() const { return side_; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }  // side * side, rows from top
  // Rows of the atlas changed since the last MarkUploaded (the GPU copy is out of date).
  bool changed() const { return dirtyHigh_ > dirtyLow_; }
  int dirtyLow() const { return dirtyLow_; }
  int dirtyHigh() const { return dirtyHigh_; }
  void MarkUploaded() { dirtyLow_ = dirtyHigh_ = 0; }
  bool full() const { return full_; }

 private:
  struct Face;
  struct Entry {
    Metrics metrics;
    Picture picture;
  };
  Entry& EntryOf(char32_t codePoint);
  void Bake(Entry& entry);
  bool Reserve(int width, int height, int& x, int& y);

  int side_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<char32_t, Entry> entries_;
  std::vector<std::uint8_t> atlas_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.2f;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  int dirtyLow_ = 0, dirtyHigh_ = 0;
  bool full_ = false;
};

}  // namespace marivex::ui
