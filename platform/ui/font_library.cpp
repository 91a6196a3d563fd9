#include "platform/ui/font_library.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/json_reader.h"

namespace marivex::ui {

namespace {

constexpr int kGap = 1;  // empty atlas pixels between pictures

bool IsLayoutOnly(char32_t codePoint) {
  return codePoint == U'\n' || codePoint == U'\r' || codePoint == U'\t';
}

}  // namespace

// A font file mapped read-only: only the pages of the tables and glyphs in use come into memory,
// which for the Chinese face's megabytes is a small part.
class MappedFont {
 public:
  MappedFont() = default;
  MappedFont(const MappedFont&) = delete;
  MappedFont& operator=(const MappedFont&) = delete;
  ~MappedFont() {
    if (data_ != nullptr) munmap(data_, size_);
  }

  // False when the file cannot be opened or is empty.
  bool Open(const std::filesystem::path& file) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
      size_ = static_cast<std::size_t>(status.st_size);
      void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
      data_ = mapped == MAP_FAILED ? nullptr : mapped;
    }
    close(descriptor);
    return data_ != nullptr;
  }
  const unsigned char* data() const { return static_cast<const unsigned char*>(data_); }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

struct FontLibrary::Face {
  FontFile source;
  MappedFont bytes;  // stb_truetype reads these for the face's whole life
  stbtt_fontinfo info{};
  float emScale = 0;  // font units to em
};

std::vector<FontFile> DefaultFontFiles() {
  const std::filesystem::path fonts = "/usr/share/fonts/truetype";
  return {{fonts / "comfortaa/Comfortaa-Bold.ttf", 0},
          {fonts / "dejavu/DejaVuSans-Bold.ttf", 0},
          {fonts / "wqy/wqy-microhei.ttc", 0}};
}

FontLibrary::FontLibrary(int atlasSide)
    : side_(atlasSide),
      atlas_(static_cast<std::size_t>(atlasSide) * static_cast<std::size_t>(atlasSide), 0) {}

// Defined here because deleting the faces needs the complete Face type, which the header only
// declares.
FontLibrary::~FontLibrary() = default;

bool FontLibrary::AddFace(const FontFile& file, std::string& error) {
  auto face = std::make_unique<Face>();
  face->source = file;
  const bool read = face->bytes.Open(file.file);
  const unsigned char* data = face->bytes.data();
  const int offset = read ? stbtt_GetFontOffsetForIndex(data, file.index) : -1;
  if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
    error = file.file.string() + ": not a font that can be read";
    return false;
  }
  face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  if (faces_.empty()) {
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * face->emScale;
    descent_ = static_cast<float>(descent) * face->emScale;
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * face->emScale;
  }
  faces_.push_back(std::move(face));
  entries_.clear();  // a new face may have characters that were missing
  return true;
}

bool FontLibrary::AddDefaultFaces(std::string& error) {
  bool first = true;
  for (const FontFile& file : DefaultFontFiles()) {
    std::string faceError;
    if (!AddFace(file, faceError)) {
      if (first) {
        error = faceError;
        return false;
      }
      log::Error(faceError + "; its characters are not shown");
    }
    first = false;
  }
  return true;
}

// A miss is cached too, with face -1 and no advance. The returned reference survives later
// insertions, as unordered_map does not move its elements.
FontLibrary::Entry& FontLibrary::EntryOf(char32_t codePoint) {
  if (const auto it = entries_.find(codePoint); it != entries_.end()) return it->second;
  Entry entry;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const int index = stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(codePoint));
    // Index 0 is the font's "missing glyph", so the search goes on to the next face.
    if (index == 0) continue;
    entry.metrics.face = static_cast<int>(i);
    entry.metrics.glyphIndex = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&faces_[i]->info, index, &advance, &bearing);
    entry.metrics.advance = static_cast<float>(advance) * faces_[i]->emScale;
    break;
  }
  // A font may give a tab or line break a width of its own; here they take none.
  if (IsLayoutOnly(codePoint)) entry.metrics.advance = 0;
  return entries_.emplace(codePoint, entry).first->second;
}

bool FontLibrary::HasGlyph(char32_t codePoint) {
  return IsLayoutOnly(codePoint) || EntryOf(codePoint).metrics.face >= 0;
}

const FontLibrary::Metrics& FontLibrary::MetricsOf(char32_t codePoint) {
  return EntryOf(codePoint).metrics;
}

float FontLibrary::Kerning(const Metrics& left, const Metrics& right) const {
  // Glyph indices mean something only within one face, so a pair from two faces has no kerning.
  if (left.face < 0 || left.face != right.face) return 0;
  const Face& face = *faces_[static_cast<std::size_t>(left.face)];
  return static_cast<float>(
             stbtt_GetGlyphKernAdvance(&face.info, left.glyphIndex, right.glyphIndex)) *
         face.emScale;
}

const FontLibrary::Picture& FontLibrary::PictureOf(char32_t codePoint) {
  Entry& entry = EntryOf(codePoint);
  if (!entry.picture.baked) Bake(entry);
  return entry.picture;
}

void FontLibrary::BakeCharacters(std::string_view utf8) {
  for (const char32_t codePoint : DecodeUtf8(utf8)) PictureOf(codePoint);
}

// A character no face has is drawn as nothing: the text tests report it instead.
void FontLibrary::Bake(Entry& entry) {
  // Set before any early return, so a space, an unknown character or a full atlas is not tried
  // again at each draw.
  entry.picture.baked = true;
  if (entry.metrics.face < 0) return;
  const Face& face = *faces_[static_cast<std::size_t>(entry.metrics.face)];
  const float scale = face.emScale * kBakeEm;
  int width = 0, height = 0, xOffset = 0, yOffset = 0;
  // The field falls by 128 / 6 per pixel, so it reaches 0 just at the end of the 6 pixels of
  // padding.
  unsigned char* field =
      stbtt_GetGlyphSDF(&face.info, scale, entry.metrics.glyphIndex, kFieldPadding, 128, kFieldStep,
                        &width, &height, &xOffset, &yOffset);
  if (field == nullptr) return;  // a space: nothing to draw
  int x = 0, y = 0;
  if (Reserve(width, height, x, y)) {
    for (int row = 0; row < height; ++row) {
      std::copy_n(field + static_cast<std::ptrdiff_t>(row) * width, width,
                  atlas_.begin() + static_cast<std::ptrdiff_t>(y + row) * side_ + x);
    }
    // stb_truetype counts y downwards, hence the sign change: a yOffset of -42 gives a top of 42 /
    // 48 = 0.875 em above the baseline.
    entry.picture = {true,
                     x,
                     y,
                     width,
                     height,
                     static_cast<float>(xOffset) / kBakeEm,
                     static_cast<float>(-yOffset) / kBakeEm};
    // An empty range has no low row to compare with; taking the minimum with its 0 would mark all
    // rows from the top. From clean, a picture at row 100 of height 40 gives 100 to 140.
    dirtyLow_ = dirtyHigh_ > dirtyLow_ ? std::min(dirtyLow_, y) : y;
    dirtyHigh_ = std::max(dirtyHigh_, y + height);
  }
  stbtt_FreeSDF(field, nullptr);
}

// Pictures are laid on shelves: left to right, and a new shelf below when a row is full.
bool FontLibrary::Reserve(int width, int height, int& x, int& y) {
  // With a side of 2048 and shelfX_ at 2000, a width of 50 needs 2051 and starts a new shelf below
  // the tallest picture of this one.
  if (shelfX_ + width + kGap > side_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kGap;
    shelfHeight_ = 0;
  }
  // The width is tested again because a picture wider than the atlas fits on no shelf. `full_`
  // keeps the error to one log line.
  if (width + kGap > side_ || shelfY_ + height + kGap > side_) {
    if (!full_) log::Error("The font atlas is full; further new characters are not shown");
    full_ = true;
    return false;
  }
  x = shelfX_ + kGap;
  y = shelfY_ + kGap;
  shelfX_ += width + kGap;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

}  // namespace marivex::ui
