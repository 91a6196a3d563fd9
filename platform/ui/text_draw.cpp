/*
 * Draws a text component's glyphs as textured rectangles, with an optional rim or shadow beneath
 * them. Draw gets the layout from LaidOut, which recomputes it only when something it depends on
 * has changed, and then makes one or two passes through DrawGlyphs. Each pass moves the layout
 * into the object's rectangle and lets EmitGlyphs hand the builder one rectangle per visible
 * glyph.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/utf8.h"
#include "platform/ui/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_builder.h"

namespace marivex::ui {

namespace {

constexpr std::uint8_t kShadowSoftness = 48;  // a shadow's edge is blurred this much (x16)

// Covers the six fields that settings() gathers. A new field that affects layout must be compared
// here too, or LaidOut would go on returning a stale layout.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.bestFit == b.bestFit && a.bestFitMin == b.bestFitMin && a.lineSpacing == b.lineSpacing;
}

}  // namespace

TextSettings Text::settings() const {
  return {fontSize, alignment, wrap, bestFit, bestFitMin, lineSpacing};
}

const TextLayout& Text::LaidOut(FontLibrary& fonts) const {
  const TextSettings now = settings();
  const glm::vec2 box = object().placedRect().size;
  // Colour and effect are not part of the test because they matter only when drawing, so changing
  // them costs no new layout.
  if (layoutRevision_ == revision_ && layoutFonts_ == &fonts && layoutBox_ == box &&
      SameSettings(layoutSettings_, now))
    return layout_;
  DecodeUtf8Into(text_, decoded_);
  LayOutText(fonts, decoded_, now, box, layout_);
  layoutRevision_ = revision_;
  layoutFonts_ = &fonts;
  layoutBox_ = box;
  layoutSettings_ = now;
  return layout_;
}

// The rim is every glyph drawn first with its edge pushed outwards, so one letter's rim never
// covers its neighbour; the shadow is a blurred copy moved by its offset.
void Text::Draw(UiDrawBuilder& builder) const {
  FontLibrary* fonts = builder.fonts();
  if (fonts == nullptr || text_.empty()) return;
  const TextLayout& layout = LaidOut(*fonts);
  if (layout.glyphs.empty() || layout.fontSize <= 0.0f) return;
  if (effect.kind == TextEffect::Kind::Outline && effect.width > 0.0f) {
    // Turns the rim's width into pixels of the baked glyph: a width of 2 at size 40 is 0.05 em,
    // times kBakeEm. The layout's size is used, since best fit may have chosen a smaller one than
    // fontSize.
    const float bakePixels = effect.width / layout.fontSize * FontLibrary::kBakeEm;
    // 128 is the edge of the plain pass, and a lower value moves the edge outwards. The floor of 1
    // keeps a very wide rim from going negative and wrapping in the cast to a byte.
    const float edge = std::max(1.0f, 128.0f - bakePixels * FontLibrary::kFieldStep);
    DrawGlyphs(builder, layout, glm::vec2(0.0f), effect.color,
               static_cast<std::uint8_t>(std::lround(edge)), 0);
  } else if (effect.kind == TextEffect::Kind::Shadow) {
    DrawGlyphs(builder, layout, effect.offset, effect.color, 128, kShadowSoftness);
  }
  // The text itself goes last so that it covers its rim or shadow.
  DrawGlyphs(builder, layout, glm::vec2(0.0f), color, 128, 0);
}

void Text::DrawGlyphs(UiDrawBuilder& builder, const TextLayout& layout, glm::vec2 offset,
                      Color tint, std::uint8_t edge, std::uint8_t softness) const {
  // Layout positions count from the box's lower-left corner, hence the rectangle's min. The
  // builder's fonts must not be null, which Draw has checked.
  EmitGlyphs(builder, *builder.fonts(), layout, object().placedRect().min + offset, tint, edge,
             softness);
}

void EmitGlyphs(UiDrawBuilder& builder, FontLibrary& fonts, const TextLayout& layout,
                glm::vec2 origin, Color color, std::uint8_t edge, std::uint8_t softness) {
  const float side = static_cast<float>(fonts.atlasSide());
  const float emToUnits = layout.fontSize;
  // Two scales are needed: a picture's left and top are in ems, but its width and height are in
  // atlas pixels.
  const float pixelsToUnits = layout.fontSize / FontLibrary::kBakeEm;
  for (const TextLayout::Glyph& glyph : layout.glyphs) {
    const FontLibrary::Picture& picture = fonts.PictureOf(glyph.codePoint);
    if (picture.width == 0 || picture.height == 0) continue;
    const glm::vec2 topLeft = origin + glyph.pen + glm::vec2(picture.left, picture.top) * emToUnits;
    const glm::vec2 size =
        glm::vec2(static_cast<float>(picture.width), static_cast<float>(picture.height)) *
        pixelsToUnits;
    // Positions grow upwards while texture rows grow downwards, so the lower corner subtracts the
    // height here but adds it in the texture coordinates below.
    const glm::vec2 lowerLeft(topLeft.x, topLeft.y - size.y);
    const glm::vec2 upperRight(topLeft.x + size.x, topLeft.y);
    const glm::vec2 uvLowerLeft(static_cast<float>(picture.x) / side,
                                static_cast<float>(picture.y + picture.height) / side);
    const glm::vec2 uvUpperRight(static_cast<float>(picture.x + picture.width) / side,
                                 static_cast<float>(picture.y) / side);
    builder.Glyph(lowerLeft, upperRight, uvLowerLeft, uvUpperRight, color, edge, softness);
  }
}

}  // namespace marivex::ui
