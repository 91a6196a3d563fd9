/*
 * Collects text as glyph quads in one draw list and draws the whole list at Flush, which then
 * empties it. Each queued text is decoded and laid out into buffers shared by all calls, so a
 * layout is valid only until the next one. Init must come first; without fonts, queuing does
 * nothing and measuring gives 0.
 */
#include "platform/sdl/gl_text_renderer.h"

#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/ui_draw_builder.h"

namespace marivex {

namespace {

constexpr float kShadowOffset = 0.06f;        // of the text height, down and right
constexpr std::uint8_t kShadowSoftness = 40;  // how far the shadow's edge is blurred (x16)

}  // namespace

// Missing fonts are logged but do not count as failure; only the drawing pass can make this return
// false.
bool GlTextRenderer::Init(std::string& error) {
  if (!pass_.Init(error)) return false;
  std::string fontError;
  haveFonts_ = fonts_.AddDefaultFaces(fontError);
  if (!haveFonts_) log::Error(fontError + "; texts are not shown");
  return true;
}

void GlTextRenderer::LayOut(std::string_view utf8, float pixelHeight, TextAlign align) {
  ui::TextSettings settings;
  settings.fontSize = pixelHeight;
  // The layout box has no width, so wrapping would have nothing to fit a line into.
  settings.wrap = false;
  settings.alignment = align == TextAlign::Center  ? ui::TextAnchor::UpperCenter
                       : align == TextAlign::Right ? ui::TextAnchor::UpperRight
                                                   : ui::TextAnchor::UpperLeft;
  DecodeUtf8Into(utf8, decoded_);
  // A box of no size: the lines hang from its top edge, left of, around or right of the anchor.
  ui::LayOutText(fonts_, decoded_, settings, glm::vec2(0.0f), layout_);
}

void GlTextRenderer::Queue(std::string_view utf8, glm::vec2 anchor, float pixelHeight,
                           glm::vec4 color, TextAlign align, std::uint8_t softness) {
  if (!haveFonts_ || pixelHeight <= 0.0f) return;
  LayOut(utf8, pixelHeight, align);
  ui::UiDrawBuilder builder(list_, &fonts_);
  // The columns flip y and then move to the anchor, turning upward layout coordinates into
  // downward window ones. With the anchor at (100, 50), layout point (10, -20) lands at (110, 70).
  builder.localToScreen = glm::mat3(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, anchor.x, anchor.y, 1.0f);
  ui::EmitGlyphs(builder, fonts_, layout_, glm::vec2(0.0f), color, 128, softness);
}

void GlTextRenderer::Draw(std::string_view utf8, glm::vec2 anchor, float pixelHeight,
                          glm::vec4 color, TextAlign align) {
  Queue(utf8, anchor, pixelHeight, color, align, 0);
}

void GlTextRenderer::DrawShadowed(std::string_view utf8, glm::vec2 anchor, float pixelHeight,
                                  glm::vec4 color, TextAlign align) {
  // A height of 50 puts the shadow 3 pixels right and down. It is queued before the text so that
  // the text covers it, and its alpha scales with the text's, so both fade together.
  const glm::vec2 offset(pixelHeight * kShadowOffset);
  Queue(utf8, anchor + offset, pixelHeight, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f * color.a), align,
        kShadowSoftness);
  Queue(utf8, anchor, pixelHeight, color, align, 0);
}

float GlTextRenderer::Measure(std::string_view utf8, float pixelHeight) {
  if (!haveFonts_) return 0;
  LayOut(utf8, pixelHeight, TextAlign::Left);
  return layout_.extent.x;
}

GlTextRenderer::DrawResult GlTextRenderer::Flush(glm::ivec2 windowSize) {
  DrawResult result;
  list_.screenSize = glm::vec2(windowSize);
  GLint viewport[4] = {0, 0, windowSize.x, windowSize.y};
  // Replaces the window size with the real viewport, whose last two values are width and height in
  // drawable pixels. These can differ from the window size that positions are given in.
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GlUiPass::DrawResult drawn = pass_.Draw(list_, fonts_, {viewport[2], viewport[3]});
  result.drawCalls = drawn.drawCalls;
  result.triangles = drawn.quads * 2;
  // Without this, the same texts would be drawn again at the next flush.
  list_.Clear();
  return result;
}

}  // namespace marivex
