/*
 * Checks UTF-8 decoding against a table of texts, then a FontAtlas that bakes glyphs into a square
 * alpha image when they are first asked for. The fixture adds the system font faces to a fresh
 * atlas before each of its cases, so those need fonts installed. The two plain tests at the end
 * build their own atlas and divert the log to count error lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/gfx/font_atlas.h"

namespace marivex {
namespace {

struct Utf8Case {
  std::string text;
  std::u32string decoded;
};

void PrintTo(const Utf8Case& utf8Case, std::ostream* out) {
  *out << testing::PrintToString(utf8Case.text);
}

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesTheCodePoints) {
  EXPECT_EQ(DecodeUtf8(GetParam().text), GetParam().decoded);
}

constexpr char32_t kBad = kReplacementCharacter;

// A rejected byte gives a replacement character of its own and decoding goes on at the next byte:
// the surrogate ED A0 80 gives three, while D0 followed by z gives one and keeps the z.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decode,
    testing::Values(Utf8Case{"", U""}, Utf8Case{"Score 42", U"Score 42"}, Utf8Case{"Счёт", U"Счёт"},
                    Utf8Case{"最高分", U"最高分"}, Utf8Case{"\xF0\x9F\x8E\xB1", U"\U0001F3B1"},
                    // a stray continuation byte
                    Utf8Case{"a\x80z", {U'a', kBad, U'z'}},
                    // a sequence cut off by the end and one cut off by a plain byte
                    Utf8Case{"\xE6\x9C", {kBad, kBad}}, Utf8Case{"\xD0z", {kBad, U'z'}},
                    // an overlong slash, a surrogate, past U+10FFFF, a byte that never starts one
                    Utf8Case{"\xC0\xAF", {kBad, kBad}},
                    Utf8Case{"\xED\xA0\x80", {kBad, kBad, kBad}},
                    Utf8Case{"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
                    Utf8Case{"\xFF", {kBad}}));

class FontAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the cases can count on loaded
    // faces.
    for (const FontFace& face : SystemFontFaces()) ASSERT_TRUE(atlas.AddFace(face)) << face.file;
  }
  FontAtlas atlas{512, 32.0f};
};

// Sums the alpha of a glyph's pixels: zero means nothing was drawn there.
int InkOf(const FontAtlas& atlas, const FontAtlas::Glyph& glyph) {
  int ink = 0;
  for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
    // Rows are side() values long: with a side of 512, pixel (3, 2) sits at 2 * 512 + 3 = 1027.
    for (int x = glyph.x; x < glyph.x + glyph.width; ++x)
      ink += atlas.alpha()[static_cast<std::size_t>(y * atlas.side() + x)];
  }
  return ink;
}

TEST_F(FontAtlasTest, DrawsLatinCyrillicAndChinese) {
  const FontAtlas::Glyph missing = atlas.GlyphFor(0x10FFFD);  // in no font
  for (const char32_t codePoint : {U'A', U'7', U'Ж', U'ё', U'最', U'分'}) {
    const FontAtlas::Glyph& glyph = atlas.GlyphFor(codePoint);
    EXPECT_GT(glyph.width, 0) << static_cast<int>(codePoint);
    EXPECT_GT(glyph.advance, 0.0f);
    EXPECT_GT(InkOf(atlas, glyph), 0);
    // Ink alone proves little, as a placeholder box can have ink too, so a glyph whose three
    // measures match those of the unmapped code point counts as missing.
    EXPECT_FALSE(glyph.width == missing.width && glyph.height == missing.height &&
                 glyph.advance == missing.advance)
        << "shown as the missing-glyph box: " << static_cast<int>(codePoint);
  }
  EXPECT_GT(atlas.ascent(), 0.0f);
  EXPECT_GT(atlas.lineHeight(), atlas.ascent());
}

TEST_F(FontAtlasTest, BakesEachCharacterOnce) {
  const FontAtlas::Glyph& first = atlas.GlyphFor(U'Q');
  EXPECT_TRUE(atlas.changed());
  atlas.MarkUploaded();
  // The same address means the stored entry was found, and changed() staying false means there is
  // nothing new to upload.
  const FontAtlas::Glyph& again = atlas.GlyphFor(U'Q');
  EXPECT_EQ(&first, &again);
  EXPECT_FALSE(atlas.changed());
  const FontAtlas::Glyph& space = atlas.GlyphFor(U' ');
  EXPECT_EQ(space.width, 0);  // nothing to draw, but it moves the pen
  EXPECT_GT(space.advance, 0.0f);
}

TEST_F(FontAtlasTest, MeasuresLinesAtAnyHeight) {
  const float small = atlas.MeasureLine(U"Lives 3", 16.0f);
  const float large = atlas.MeasureLine(U"Lives 3", 32.0f);
  EXPECT_GT(small, 0.0f);
  EXPECT_FLOAT_EQ(large, 2.0f * small);
  EXPECT_FLOAT_EQ(atlas.MeasureLine(U"", 32.0f), 0.0f);
}

TEST(FontAtlas, AFullAtlasDropsNewGlyphsAndSaysSoOnce) {
  std::vector<std::string> errors;
  const log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  FontAtlas atlas(64, 32.0f);
  atlas.AddFace(SystemFontFaces().front());
  // The image has 64 * 64 = 4096 pixels, about 157 for each of the 26 letters, which is too few at
  // this height.
  for (char32_t c = U'A'; c <= U'Z'; ++c) atlas.GlyphFor(c);
  // Put back before the assertions: the diverting lambda refers to the local errors, and a failed
  // ASSERT returns at once.
  log::SetSink(previous);
  EXPECT_TRUE(atlas.full());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("full"), std::string::npos);
}

TEST(FontAtlas, AMissingFontFileIsLoggedAndSkipped) {
  std::vector<std::string> errors;
  const log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  FontAtlas atlas;
  EXPECT_FALSE(atlas.AddFace({"/nonexistent/font.ttf", 0}));
  log::SetSink(previous);
  EXPECT_EQ(atlas.faceCount(), 0u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace marivex
