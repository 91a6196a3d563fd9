/*
 * Checks the two halves of text display: the font library, which finds a face for each character
 * and bakes glyph pictures into an atlas, and the layout, which turns a string, settings and a box
 * into positioned glyphs grouped into lines. Layout tests go through one helper that decodes UTF-8
 * and uses the shared fonts, then look at line text, widths, pen positions and the fits flag.
 * Tests about atlas state or loading errors build a library of their own, because the shared one
 * keeps what earlier tests put into it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/font_library.h"
#include "platform/ui/text_layout.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

FontLibrary& Fonts() {
  return testing_ui::SharedFonts();
}

TextLayout Lay(std::string_view utf8, TextSettings settings, glm::vec2 box) {
  TextLayout layout;
  LayOutText(Fonts(), DecodeUtf8(utf8), settings, box, layout);
  return layout;
}

// A line holds no text itself, only a range in the layout's glyph array, so its text is rebuilt
// from the code points in that range.
std::u32string LineText(const TextLayout& layout, std::size_t line) {
  std::u32string text;
  const TextLayout::Line& at = layout.lines[line];
  for (std::size_t i = at.firstGlyph; i < at.firstGlyph + at.glyphCount; ++i)
    text += layout.glyphs[i].codePoint;
  return text;
}

TEST(FontFaces, CoverLatinCyrillicAndChineseAndReportWhatNoneHas) {
  FontLibrary& fonts = Fonts();
  for (const char32_t c : std::u32string(U"Aa0!éßСчёт最高分，€"))
    EXPECT_TRUE(fonts.HasGlyph(c)) << static_cast<std::uint32_t>(c);
  EXPECT_FALSE(fonts.HasGlyph(U'\uE123'));  // private use: no face draws it
  // Latin comes from the rounded face, what it lacks from the fallbacks.
  EXPECT_EQ(fonts.MetricsOf(U'A').face, 0);
  EXPECT_GT(fonts.MetricsOf(U'最').face, 0);
  // The uncovered character occurs twice in the text but must be listed once.
  const TextLayout layout = Lay("ok \uE123 \uE123", {}, {1000, 1000});
  ASSERT_EQ(layout.missing.size(), 1u);
  EXPECT_EQ(layout.missing[0], U'\uE123');
}

TEST(FontFaces, BakeADistanceFieldPictureOnce) {
  FontLibrary fonts(256);
  std::string error;
  ASSERT_TRUE(fonts.AddDefaultFaces(error)) << error;
  const FontLibrary::Picture& picture = fonts.PictureOf(U'O');
  // The field is padded on both sides, so only a width beyond twice the padding proves that a
  // glyph is inside.
  EXPECT_GT(picture.width, 2 * FontLibrary::kFieldPadding);
  EXPECT_TRUE(fonts.changed());
  // Inside the ring of the O the field is below the edge; on its stroke above.
  int above = 0;
  // Walks the middle row of the picture, which crosses the left and right strokes of the O, and
  // counts the texels above the edge value. The atlas is stored row by row, hence row * side + x.
  for (int x = picture.x; x < picture.x + picture.width; ++x) {
    const int row = picture.y + picture.height / 2;
    above += fonts.atlas()[static_cast<std::size_t>(row * fonts.atlasSide() + x)] > 128 ? 1 : 0;
  }
  EXPECT_GT(above, 4);
  // With the changed flag cleared, asking for the same glyph again must find it in the atlas and
  // leave the flag alone; otherwise the atlas would be uploaded again for nothing.
  fonts.MarkUploaded();
  fonts.PictureOf(U'O');
  EXPECT_FALSE(fonts.changed());
  EXPECT_EQ(fonts.PictureOf(U' ').width, 0);
}

TEST(FontFaces, AFullAtlasDropsNewPicturesAndSaysSoOnce) {
  std::vector<std::string> errors;
  // The sink writes into the local errors vector, so the previous sink has to be back in place
  // before this test returns.
  const log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  FontLibrary fonts(64);
  std::string error;
  ASSERT_TRUE(fonts.AddFace(DefaultFontFiles().front(), error)) << error;
  // Twenty-six letters do not fit a 64 by 64 atlas. Several of them are turned away, yet only one
  // error may be logged.
  for (char32_t c = U'A'; c <= U'Z'; ++c) fonts.PictureOf(c);
  log::SetSink(previous);
  EXPECT_TRUE(fonts.full());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("full"), std::string::npos);
  // Its metrics still lay the text out.
  EXPECT_GT(fonts.MetricsOf(U'Z').advance, 0.0f);
}

TEST(FontFaces, RefuseAFileThatIsNotAFontNamingIt) {
  FontLibrary fonts(64);
  std::string error;
  EXPECT_FALSE(fonts.AddFace({"/nonexistent/font.ttf", 0}, error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // This file exists but holds JSON, so here the parsing has to fail, not the opening. Neither
  // attempt may leave a face behind.
  EXPECT_FALSE(fonts.AddFace({MARIVEX_TEST_FIXTURES "/ui/atlas/atlas.json", 0}, error));
  EXPECT_EQ(fonts.faceCount(), 0u);
}

TEST(TextLines, BreakAtLineBreaksAndWrapAtSpacesWithinTheBox) {
  TextSettings settings;
  settings.fontSize = 40;
  const TextLayout broken = Lay("first\nsecond", settings, {2000, 500});
  ASSERT_EQ(broken.lines.size(), 2u);
  EXPECT_EQ(LineText(broken, 0), U"first");
  EXPECT_EQ(LineText(broken, 1), U"second");

  const TextLayout wrapped = Lay("Tap anywhere to start the run", settings, {300, 500});
  ASSERT_GE(wrapped.lines.size(), 2u);
  for (const TextLayout::Line& line : wrapped.lines) EXPECT_LE(line.width, 300.01f);
  EXPECT_TRUE(wrapped.fits);
  // The space at which a line wraps belongs to neither line, so joining the lines with one space
  // each must give back the original text.
  std::u32string joined;
  for (std::size_t i = 0; i < wrapped.lines.size(); ++i) {
    if (i > 0) joined += U' ';
    joined += LineText(wrapped, i);
  }
  EXPECT_EQ(joined, U"Tap anywhere to start the run");
  // Each line starts at the left edge.
  for (const TextLayout::Line& line : wrapped.lines)
    EXPECT_NEAR(wrapped.glyphs[line.firstGlyph].pen.x, 0.0f, 1e-3f);

  settings.wrap = false;
  const TextLayout single = Lay("Tap anywhere to start the run", settings, {300, 500});
  EXPECT_EQ(single.lines.size(), 1u);
  EXPECT_FALSE(single.fits);
}

TEST(TextLines, ChineseWrapsBetweenAnyTwoCharacters) {
  TextSettings settings;
  settings.fontSize = 40;
  // The text has no spaces to wrap at. With glyphs about one em wide, four of size 40 fit into
  // 170, so its twelve characters need at least three lines.
  const TextLayout layout = Lay("点击屏幕任意位置开始游戏", settings, {170, 1000});
  ASSERT_GE(layout.lines.size(), 3u);
  for (const TextLayout::Line& line : layout.lines) {
    EXPECT_LE(line.width, 170.01f);
    EXPECT_GE(line.glyphCount, 1u);
  }
  EXPECT_TRUE(layout.fits);
}

TEST(TextLines, AWordWiderThanTheBoxStaysWholeAndIsReportedAsOverflow) {
  TextSettings settings;
  settings.fontSize = 40;
  const TextLayout layout = Lay("a Unbreakableword", settings, {200, 1000});
  // The break at the space still happens; only the long word on the second line exceeds the 200
  // units.
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(LineText(layout, 1), U"Unbreakableword");
  EXPECT_FALSE(layout.fits);
}

TEST(TextLines, ALineTooManyForTheBoxIsOverflow) {
  TextSettings settings;
  settings.fontSize = 40;
  // The box is 60 high: room for one line at size 40, but not for two.
  EXPECT_TRUE(Lay("one", settings, {500, 60}).fits);
  EXPECT_FALSE(Lay("one\ntwo", settings, {500, 60}).fits);
}

TEST(TextBestFit, ShrinksToTheLargestWholeSizeThatFits) {
  TextSettings settings;
  settings.fontSize = 60;
  settings.bestFit = true;
  settings.bestFitMin = 12;
  const glm::vec2 box(260, 120);
  const TextLayout fitted = Lay("Appuyez n'importe où pour commencer", settings, box);
  EXPECT_TRUE(fitted.fits);
  EXPECT_LT(fitted.fontSize, 60.0f);
  EXPECT_GE(fitted.fontSize, 12.0f);
  // Laying the same text out one size larger without best fit, and seeing it overflow, shows that
  // the search did not stop at a size smaller than necessary.
  TextSettings larger = settings;
  larger.bestFit = false;
  larger.fontSize = fitted.fontSize + 1;
  EXPECT_FALSE(Lay("Appuyez n'importe où pour commencer", larger, box).fits);

  // A text that fits keeps its size; one that never fits ends at the smallest size, reported.
  EXPECT_EQ(Lay("Go", settings, box).fontSize, 60.0f);
  const TextLayout hopeless = Lay("Supercalifragilistic", settings, {20, 20});
  EXPECT_EQ(hopeless.fontSize, 12.0f);
  EXPECT_FALSE(hopeless.fits);
}

struct AlignCase {
  TextAnchor anchor;
  float expectedLeft;  // fraction of the free width left of the line
  float expectedTop;   // fraction of the free height above the lines
};

class TextAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheLinesInTheBox) {
  TextSettings settings;
  settings.fontSize = 40;
  settings.alignment = GetParam().anchor;
  const glm::vec2 box(600, 300);
  const TextLayout layout = Lay("Score", settings, box);
  ASSERT_EQ(layout.lines.size(), 1u);
  const float left = layout.glyphs[0].pen.x;
  EXPECT_NEAR(left, (box.x - layout.lines[0].width) * GetParam().expectedLeft, 0.01f);
  // The pen sits on the baseline and y grows upward, so adding the ascent at size 40 gives the top
  // of the line. The gap above it is then box.y - top, which for MiddleCenter must be half of the
  // height the text leaves free.
  const float top = layout.glyphs[0].pen.y + Fonts().ascent() * 40.0f;
  EXPECT_NEAR(box.y - top, (box.y - layout.extent.y) * GetParam().expectedTop, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         testing::Values(AlignCase{TextAnchor::UpperLeft, 0.0f, 0.0f},
                                         AlignCase{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                         AlignCase{TextAnchor::LowerRight, 1.0f, 1.0f},
                                         AlignCase{TextAnchor::UpperRight, 1.0f, 0.0f},
                                         AlignCase{TextAnchor::LowerCenter, 0.5f, 1.0f}));

}  // namespace
}  // namespace marivex::ui
