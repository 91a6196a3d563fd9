#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::ui {

class FontLibrary;

// Where the lines of a text sit in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How a text is to be laid out in its box.
struct TextSettings {
  float fontSize = 32.0f;  // reference units per em
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  float bestFitMin = 10.0f;  // reference units
  float lineSpacing = 1.0f;  // of the font's line height
};

// A text broken into lines and placed in a box whose lower-left corner is the origin (y up).
struct TextLayout {
  struct Glyph {
    char32_t codePoint = 0;
    glm::vec2 pen{0.0f};  // the glyph's origin on its baseline, reference units
  };
  struct Line {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float width = 0;  // reference units
  };

  std::vector<Glyph> glyphs;  // only those that draw or take room; no line breaks
  std::vector<Line> lines;
  float fontSize = 0;             // the size used (smaller than asked when best fit shrank it)
  glm::vec2 extent{0.0f};         // the widest line and the lines' height, reference units
  bool fits = true;               // nothing runs over the box
  std::vector<char32_t> missing;  // characters no face has, each once

  void Clear();
};

// Lays `text` (code points) out in a box of `boxSize` reference units: "\n" breaks a line;
// with wrap a line that would run past the box's width breaks at its last space (the space
// goes) or before a Chinese or Japanese character; a single word wider than the box stays whole
// and overflows. With best fit the largest whole size from settings.fontSize down to
// bestFitMin at which the text fits is used (the smallest when none fits). `out` keeps its
// storage between calls.
void LayOutText(FontLibrary& fonts, std::u32string_view text, const TextSettings& settings,
                glm::vec2 boxSize, TextLayout& out);

// Whether a line may break before this character without a space (ideographs, kana, fullwidth
// forms).
bool BreaksAnywhere(char32_t codePoint);

}  // namespace marivex::ui
