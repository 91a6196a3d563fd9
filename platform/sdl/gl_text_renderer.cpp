#include "platform/sdl/gl_text_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/utf8.h"

namespace marivex {

namespace {

constexpr float kShadowOffset = 0.06f;  // of the text height, down and right

const char* const kTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

const char* const kTextFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The lines of a text, split at line breaks.
std::vector<std::u32string_view> SplitLines(const std::u32string& text) {
  std::vector<std::u32string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      lines.emplace_back(text.data() + start, i - start);
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

GlTextRenderer::GlTextRenderer() = default;

GlTextRenderer::~GlTextRenderer() {
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

bool GlTextRenderer::Init(std::string& error) {
  if (!program_.Build("text", kTextVertex, kTextFragment)) {
    error = "The text shader does not build on this OpenGL driver (see the log)";
    return false;
  }
  for (const FontFace& face : SystemFontFaces()) atlas_.AddFace(face);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  UploadAtlas();

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, GlBufferOffset(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, GlBufferOffset(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

void GlTextRenderer::Draw(std::string_view utf8, glm::vec2 anchor, float pixelHeight,
                          glm::vec4 color, TextAlign align) {
  if (atlas_.faceCount() == 0 || pixelHeight <= 0.0f) return;
  const float scale = pixelHeight / atlas_.bakeHeight();
  const std::u32string text = DecodeUtf8(utf8);
  float top = anchor.y;
  for (const std::u32string_view line : SplitLines(text)) {
    const float width = atlas_.MeasureLine(line, pixelHeight);
    float left = anchor.x;
    if (align == TextAlign::Center) left -= width * 0.5f;
    if (align == TextAlign::Right) left -= width;
    QueueLine(line, glm::vec2(left, top + atlas_.ascent() * scale), scale, color);
    top += atlas_.lineHeight() * scale;
  }
}

void GlTextRenderer::DrawShadowed(std::string_view utf8, glm::vec2 anchor, float pixelHeight,
                                  glm::vec4 color, TextAlign align) {
  const glm::vec2 offset(pixelHeight * kShadowOffset);
  Draw(utf8, anchor + offset, pixelHeight, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f * color.a), align);
  Draw(utf8, anchor, pixelHeight, color, align);
}

float GlTextRenderer::Measure(std::string_view utf8, float pixelHeight) {
  if (atlas_.faceCount() == 0) return 0;
  const std::u32string text = DecodeUtf8(utf8);
  float widest = 0;
  for (const std::u32string_view line : SplitLines(text))
    widest = std::max(widest, atlas_.MeasureLine(line, pixelHeight));
  return widest;
}

void GlTextRenderer::QueueLine(std::u32string_view line, glm::vec2 pen, float scale,
                               glm::vec4 color) {
  for (const char32_t codePoint : line) {
    const FontAtlas::Glyph& glyph = atlas_.GlyphFor(codePoint);
    QueueGlyph(glyph, pen, scale, color);
    pen.x += glyph.advance * scale;
  }
}

void GlTextRenderer::QueueGlyph(const FontAtlas::Glyph& glyph, glm::vec2 pen, float scale,
                                glm::vec4 color) {
  if (glyph.width == 0 || glyph.height == 0) return;
  const float side = static_cast<float>(atlas_.side());
  const glm::vec2 topLeft = pen + glm::vec2(glyph.offsetX, glyph.offsetY) * scale;
  const glm::vec2 bottomRight =
      topLeft +
      glm::vec2(static_cast<float>(glyph.width), static_cast<float>(glyph.height)) * scale;
  const glm::vec2 uvTopLeft =
      glm::vec2(static_cast<float>(glyph.x), static_cast<float>(glyph.y)) / side;
  const glm::vec2 uvBottomRight = glm::vec2(static_cast<float>(glyph.x + glyph.width),
                                            static_cast<float>(glyph.y + glyph.height)) /
                                  side;
  const Vertex a{topLeft, uvTopLeft, color};
  const Vertex b{{bottomRight.x, topLeft.y}, {uvBottomRight.x, uvTopLeft.y}, color};
  const Vertex c{bottomRight, uvBottomRight, color};
  const Vertex d{{topLeft.x, bottomRight.y}, {uvTopLeft.x, uvBottomRight.y}, color};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void GlTextRenderer::UploadAtlas() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.side(), atlas_.side(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.alpha().data());
  atlas_.MarkUploaded();
}

GlTextRenderer::DrawResult GlTextRenderer::Flush(glm::ivec2 windowSize) {
  DrawResult result;
  if (vertices_.empty()) return result;
  if (atlas_.changed()) UploadAtlas();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(windowSize.x),
              static_cast<float>(windowSize.y));
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  result.drawCalls = 1;
  result.triangles = static_cast<std::int64_t>(vertices_.size() / 3);
  vertices_.clear();
  return result;
}

}  // namespace marivex
