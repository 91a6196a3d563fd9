/*
 * Places the glyphs of a text in a box: breaks it into lines, aligns them and, for best fit,
 * searches for the size. LayOutText picks the sizes to try, and LayOutAtSize does one complete
 * layout for each. Within it, LineBreaker first sets pens along x from 0 for each line, and only
 * when all line widths are known are the glyphs moved to their aligned place. Positions are in
 * units from the box's lower-left corner, with y upwards.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font_library.h"

namespace marivex::ui {

namespace {

constexpr float kFitSlack = 0.01f;  // reference units a line may pass the box by (rounding)

// A place where the line being built may end.
struct BreakPoint {
  bool valid = false;
  std::size_t lineEnd = 0;    // glyphs before this stay on the line
  float lineWidth = 0;        // the line's width when it ends there
  std::size_t nextStart = 0;  // the first glyph of the next line
  float nextStartX = 0;       // that glyph's pen now, which becomes 0
};

// Takes code points one by one through Add and must be closed with Finish, which writes the last
// line. Even an empty text therefore has one line, and LayOutAtSize relies on that when it
// subtracts 1 from the line count.
class LineBreaker {
 public:
  LineBreaker(FontLibrary& fonts, const TextSettings& settings, float size, glm::vec2 box,
              TextLayout& out)
      : fonts_(fonts), wrap_(settings.wrap), size_(size), box_(box), out_(out) {}

  void Add(char32_t codePoint) {
    if (codePoint == U'\n') {
      // The newline gets no glyph of its own, and a carriage return is dropped below, so "\r\n"
      // makes a single break.
      EndLine(out_.glyphs.size(), penX_);
      StartLine(out_.glyphs.size());
      return;
    }
    if (codePoint == U'\r') return;
    // Each code point without a glyph is noted once, however often it occurs.
    if (!fonts_.HasGlyph(codePoint) &&
        std::find(out_.missing.begin(), out_.missing.end(), codePoint) == out_.missing.end())
      out_.missing.push_back(codePoint);
    const FontLibrary::Metrics& metrics = fonts_.MetricsOf(codePoint);
    float advance = metrics.advance * size_;
    if (previous_ != nullptr) advance += fonts_.Kerning(*previous_, metrics) * size_;
    const bool space = codePoint == U' ';
    // Allows a break in front of this glyph, but not at the start of a line, where it would leave
    // an empty line behind.
    if (BreaksAnywhere(codePoint) && out_.glyphs.size() > lineStart_)
      breakPoint_ = {true, out_.glyphs.size(), penX_, out_.glyphs.size(), penX_};
    // Spaces may run past the box, as they are not counted at a line's end. A word with no break
    // point before it stays whole and overflows, which later makes `fits` false.
    if (wrap_ && !space && penX_ + advance > box_.x + kFitSlack && breakPoint_.valid) Wrap();
    out_.glyphs.push_back({codePoint, {penX_, 0.0f}});
    penX_ += advance;
    previous_ = &metrics;
    if (space) {
      // The space at a break belongs to neither line: the old line ends before it and the next one
      // starts after it.
      breakPoint_ = {true, out_.glyphs.size() - 1, penX_ - advance, out_.glyphs.size(), penX_};
    } else if (BreaksAnywhere(codePoint)) {
      breakPoint_ = {true, out_.glyphs.size(), penX_, out_.glyphs.size(), penX_};
    }
  }

  void Finish() { EndLine(out_.glyphs.size(), penX_); }

 private:
  // Ends the line at the last break point and slides the glyphs after it to the new line's start.
  // With letters 10 wide and a box of 100, "hello world" overflows at the "d": the first line ends
  // with width 50, "worl" moves left by 60 to begin at 0, and "d" is then placed at 40.
  void Wrap() {
    const BreakPoint at = breakPoint_;
    EndLine(at.lineEnd, at.lineWidth);
    for (std::size_t i = at.nextStart; i < out_.glyphs.size(); ++i)
      out_.glyphs[i].pen.x -= at.nextStartX;
    penX_ -= at.nextStartX;
    lineStart_ = at.nextStart;
    breakPoint_ = {};
  }
  void EndLine(std::size_t end, float width) {
    // Spaces at the end of a line take no room in its width.
    while (end > lineStart_ && out_.glyphs[end - 1].codePoint == U' ') {
      --end;
      width = out_.glyphs[end].pen.x;
    }
    out_.lines.push_back({lineStart_, end - lineStart_, width});
  }
  void StartLine(std::size_t start) {
    lineStart_ = start;
    penX_ = 0;
    previous_ = nullptr;
    breakPoint_ = {};
  }

  FontLibrary& fonts_;
  bool wrap_;
  float size_;
  glm::vec2 box_;
  TextLayout& out_;
  std::size_t lineStart_ = 0;
  float penX_ = 0;
  const FontLibrary::Metrics* previous_ = nullptr;
  BreakPoint breakPoint_;
};

void LayOutAtSize(FontLibrary& fonts, std::u32string_view text, const TextSettings& settings,
                  float size, glm::vec2 box, TextLayout& out) {
  out.Clear();
  out.fontSize = size;
  LineBreaker breaker(fonts, settings, size, box, out);
  for (const char32_t codePoint : text) breaker.Add(codePoint);
  breaker.Finish();

  const float lineStep = fonts.lineHeight() * size * settings.lineSpacing;
  const float ascent = fonts.ascent() * size;
  // One line's full height plus a step for each further line, so three lines add two steps.
  const float textHeight = (fonts.ascent() - fonts.descent()) * size +
                           lineStep * static_cast<float>(out.lines.size() - 1);
  float widest = 0;
  for (const TextLayout::Line& line : out.lines) widest = std::max(widest, line.width);
  out.extent = {widest, textHeight};
  out.fits = widest <= box.x + kFitSlack && textHeight <= box.y + kFitSlack;

  // Reads the alignment as a cell of a three by three grid: 5 gives column 2 and row 1, right and
  // middle. The enum's order must keep to this.
  const int column = static_cast<int>(settings.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(settings.alignment) / 3;     // upper, middle, lower
  // The top edge of the text block: with a box 100 high and text 40 high it is 100 for upper, 70
  // for middle and 40 for lower.
  float top = box.y;
  if (row == 1) top = (box.y + textHeight) * 0.5f;
  if (row == 2) top = textHeight;
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    const TextLayout::Line& line = out.lines[i];
    float left = 0;
    if (column == 1) left = (box.x - line.width) * 0.5f;
    if (column == 2) left = box.x - line.width;
    const float baseline = top - ascent - lineStep * static_cast<float>(i);
    for (std::size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      out.glyphs[g].pen.x += left;
      out.glyphs[g].pen.y = baseline;
    }
  }
}

}  // namespace

// Resets every result, so that trial layouts can reuse one TextLayout without piling up glyphs or
// missing characters.
void TextLayout::Clear() {
  glyphs.clear();
  lines.clear();
  missing.clear();
  fontSize = 0;
  extent = glm::vec2(0.0f);
  fits = true;
}

// Tells which characters a line may break before and after without a space, as these scripts are
// written without spaces between words. Hangul syllables lie outside the ranges, so Korean breaks
// at its spaces.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // fullwidth forms
         (c >= 0x3000 && c <= 0x303F);    // CJK punctuation
}

void LayOutText(FontLibrary& fonts, std::u32string_view text, const TextSettings& settings,
                glm::vec2 boxSize, TextLayout& out) {
  if (!settings.bestFit) {
    LayOutAtSize(fonts, text, settings, settings.fontSize, boxSize, out);
    return;
  }
  // The largest whole size that fits, found by halving the range of sizes.
  int low = std::max(1, static_cast<int>(std::ceil(settings.bestFitMin)));
  int high = std::max(low, static_cast<int>(std::floor(settings.fontSize)));
  // The largest size is tried first, so text that already fits costs a single layout.
  LayOutAtSize(fonts, text, settings, static_cast<float>(high), boxSize, out);
  if (out.fits) return;
  // If no size fits, this stays at the smallest one, and the text is laid out there even though it
  // overflows.
  int best = low;
  --high;
  while (low <= high) {
    // With sizes 10 to 39 left, 24 is tried first; if it fits, the search goes on in 25 to 39,
    // otherwise in 10 to 23.
    const int middle = (low + high) / 2;
    LayOutAtSize(fonts, text, settings, static_cast<float>(middle), boxSize, out);
    if (out.fits) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  // The last trial may have been a size that failed, so the chosen one is laid out again.
  LayOutAtSize(fonts, text, settings, static_cast<float>(best), boxSize, out);
}

}  // namespace marivex::ui
