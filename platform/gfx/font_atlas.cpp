/*
 * Bakes characters into one square alpha picture the first time they are asked for. GlyphFor
 * answers from its cache or calls Bake, which picks a face, measures the glyph, gets room from
 * Reserve and rasterises into it. Read loads a later face only when a character is not found in
 * the faces before it. Results are cached for good, so add all faces before asking for glyphs: a
 * character baked earlier does not look at a face added afterwards.
 */
#include "platform/gfx/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"

namespace marivex {

namespace {

constexpr int kPadding = 1;  // empty pixels around each glyph so filtering does not bleed

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
  // Opened at the end so that tellg gives the size; a failed tellg gives -1, which is clamped to
  // 0.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<unsigned char> bytes(
      static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  // A short read counts as failure, so callers see an empty result and never part of a font.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return {};
  return bytes;
}

}  // namespace

struct FontAtlas::Face {
  FontFace source;
  // Moves once from NotRead to Ready or Broken; Bake skips a Broken face without trying it again.
  enum class State { NotRead, Ready, Broken } state = State::NotRead;
  std::vector<unsigned char> bytes;  // stb_truetype reads from these for the face's whole life
  stbtt_fontinfo info{};
  // Font units to pixels at the bake height.
  float scale = 0;
};

std::vector<FontFace> SystemFontFaces() {
  const std::filesystem::path fonts = "/usr/share/fonts/truetype";
  return {{fonts / "dejavu/DejaVuSans-Bold.ttf", 0},
          {fonts / "dejavu/DejaVuSans.ttf", 0},
          {fonts / "wqy/wqy-microhei.ttc", 0}};
}

FontAtlas::FontAtlas(int atlasSide, float bakeHeight)
    : side_(atlasSide),
      bakeHeight_(bakeHeight),
      alpha_(static_cast<std::size_t>(atlasSide) * static_cast<std::size_t>(atlasSide), 0) {}

// Defined here because destroying the unique_ptrs needs the full Face type, which the header only
// declares.
FontAtlas::~FontAtlas() = default;

// The first face is read at once (its metrics place every line); the others, often large
// collections needed only for some languages, when a character first needs them.
bool FontAtlas::AddFace(const FontFace& face) {
  auto added = std::make_unique<Face>();
  added->source = face;
  if (!faces_.empty()) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(face.file, ignored)) {
      log::Error("Font " + face.file.string() + " is missing; its characters are not shown");
      return false;
    }
    faces_.push_back(std::move(added));
    return true;
  }
  // A first face that fails is not kept, so the next one added is treated as the first.
  if (!Read(*added)) return false;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&added->info, &ascent, &descent, &lineGap);
  ascent_ = static_cast<float>(ascent) * added->scale;
  // Descent is negative below the baseline, so subtracting it adds. Ascent 900, descent -200 and
  // no gap make 1100 units; at a bake height of 48 the scale is 48/1100 and the line height 48.
  lineHeight_ = static_cast<float>(ascent - descent + lineGap) * added->scale;
  faces_.push_back(std::move(added));
  return true;
}

bool FontAtlas::Read(Face& face) const {
  face.bytes = ReadFile(face.source.file);
  // Empty bytes are ruled out first because stb_truetype would read the header through the
  // pointer. A negative offset means there is no face of that index.
  const int offset =
      face.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.bytes.data(), face.source.index);
  if (offset < 0 || !stbtt_InitFont(&face.info, face.bytes.data(), offset)) {
    log::Error("Font " + face.source.file.string() +
               " cannot be read; its characters are not shown");
    face.state = Face::State::Broken;
    face.bytes.clear();
    return false;
  }
  face.scale = stbtt_ScaleForPixelHeight(&face.info, bakeHeight_);
  face.state = Face::State::Ready;
  return true;
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t codePoint) {
  if (const auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
  // Blank results are cached too, so a character that found no room is not tried again. References
  // into an unordered_map survive later insertions, so a returned glyph stays valid.
  return glyphs_.emplace(codePoint, Bake(codePoint)).first->second;
}

FontAtlas::Glyph FontAtlas::Bake(char32_t codePoint) {
  Glyph glyph;
  if (faces_.empty()) return glyph;
  const Face* face = faces_.front().get();
  int index = 0;  // the first face's missing-glyph box unless some face has the character
  for (const auto& candidate : faces_) {
    // Reached only when the earlier faces lack the character, which keeps large fallback fonts
    // unread until needed.
    if (candidate->state == Face::State::NotRead) Read(*candidate);
    if (candidate->state != Face::State::Ready) continue;
    const int found = stbtt_FindGlyphIndex(&candidate->info, static_cast<int>(codePoint));
    // Index 0 is the missing-glyph box, so it means the face lacks the character.
    if (found != 0) {
      face = candidate.get();
      index = found;
      break;
    }
  }
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
  glyph.advance = static_cast<float>(advance) * face->scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, index, face->scale, face->scale, &x0, &y0, &x1, &y1);
  const int width = x1 - x0;
  const int height = y1 - y0;
  // A space has an empty box and takes no room. It returns with its advance set and size 0, as
  // does a glyph the full atlas refuses, so the text after it keeps its place.
  if (width <= 0 || height <= 0 || !Reserve(width, height, glyph.x, glyph.y)) return glyph;
  glyph.width = width;
  glyph.height = height;
  glyph.offsetX = static_cast<float>(x0);
  glyph.offsetY = static_cast<float>(y0);
  // Rows are side_ bytes apart: with a side of 1024, x = 3 and y = 2 start at byte 2051.
  unsigned char* target = alpha_.data() + static_cast<std::size_t>(glyph.y) * side_ + glyph.x;
  stbtt_MakeGlyphBitmap(&face->info, target, width, height, side_, face->scale, face->scale, index);
  changed_ = true;
  return glyph;
}

// Glyphs are laid on shelves: left to right, and a new shelf below when a row is full.
bool FontAtlas::Reserve(int width, int height, int& x, int& y) {
  // With a side of 1024, shelfX_ at 1000 and a width of 30, 1031 is too far, so a new shelf starts
  // below the tallest glyph of this one.
  if (shelfX_ + width + kPadding > side_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  // full_ only keeps the message from repeating; a smaller glyph may still fit later.
  if (width + kPadding > side_ || shelfY_ + height + kPadding > side_) {
    if (!full_) log::Error("The font atlas is full; further new characters are not shown");
    full_ = true;
    return false;
  }
  // The gap goes left of and above the glyph; its right and lower gaps come from the neighbours'
  // own padding.
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

float FontAtlas::MeasureLine(std::u32string_view line, float pixelHeight) {
  const float scale = pixelHeight / bakeHeight_;
  float width = 0;
  // Measuring bakes new characters as well. Advances scale with the height: 20 pixels at a bake
  // height of 48 count as 10 at 24.
  for (const char32_t codePoint : line) width += GlyphFor(codePoint).advance * scale;
  return width;
}

}  // namespace marivex
