#include "platform/sdl/gl_ui_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/sdl/gl_resources.h"
#include "platform/ui/font_library.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_draw_list.h"

namespace marivex {

namespace {

// These numbers must match the layout(location) values in kUiVertex, as nothing else ties the
// buffer to the shader inputs.
enum UiAttribute : GLuint {
  kPosition = 0,
  kUv = 1,
  kColor = 2,
  kLook = 3,  // mode, grey, edge, softness
};

// Maps y-down list positions to y-up clip space. With uScreen 800 x 600, (0, 0) becomes (-1, 1)
// and (800, 600) becomes (1, -1).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLook;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLook;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLook = aLook;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

// vLook: x the mode (0 flat, 1 picture, 2 glyph, 3 soft disc, as 0..255 / 255), y grey, z the
// glyph's edge in the distance field, w extra softness.
const char* const kUiFragment = R"(
uniform sampler2D uPictures;
uniform sampler2D uGlyphs;
in vec2 vUv;
in vec4 vColor;
in vec4 vLook;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 color = vColor;
  float mode = vLook.x * 255.0;
  if (mode > 2.5) {
    float r = length(vUv * 2.0 - 1.0);
    color.a *= 1.0 - smoothstep(0.0, 1.0, r);
  } else if (mode > 1.5) {
    float field = texture(uGlyphs, vUv).r;
    float width = max(fwidth(field) * 0.7, 0.001) + vLook.w * 0.5;
    color.a *= smoothstep(vLook.z - width, vLook.z + width, field);
  } else if (mode > 0.5) {
    color *= texture(uPictures, vUv);
  }
  if (vLook.y > 0.5) {
    float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = vec3(grey * 0.85 + 0.1);
  }
  if (color.a < 0.002) discard;
  oColor = color;
}
)";

}  // namespace

// Needs the context still current, so the pass has to go before the window's context. Names that
// are still 0 are ignored by GL.
GlUiPass::~GlUiPass() {
  glDeleteTextures(1, &pictures_);
  glDeleteTextures(1, &glyphs_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

bool GlUiPass::Init(std::string& error) {
  if (!program_.Build("ui", kUiVertex, kUiFragment)) {
    error = "The UI shader does not build on this OpenGL driver (see the log)";
    return false;
  }
  pictures_ = CreateClampedTexture(GL_LINEAR);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glyphs_ = CreateClampedTexture(GL_LINEAR);

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(ui::UiVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(offsetof(ui::UiVertex, position)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(offsetof(ui::UiVertex, uv)));
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        GlBufferOffset(offsetof(ui::UiVertex, color)));
  glEnableVertexAttribArray(kLook);
  glVertexAttribPointer(kLook, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        GlBufferOffset(offsetof(ui::UiVertex, mode)));
  glBindVertexArray(0);
  return true;
}

void GlUiPass::SetAtlas(const ui::SpriteAtlas& atlas) {
  // An empty atlas keeps the picture texture that is already there.
  if (atlas.rgba().empty()) return;
  glBindTexture(GL_TEXTURE_2D, pictures_);
  // Set again because UploadGlyphs leaves the alignment at 1. RGBA rows are multiples of 4 bytes
  // and fit either way.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, atlas.rgba().data());
}

// Only the rows that gained glyphs go up again.
void GlUiPass::UploadGlyphs(ui::FontLibrary& fonts) {
  glBindTexture(GL_TEXTURE_2D, glyphs_);
  // Glyph texels are single bytes, so with the default alignment of 4 a side that is not a
  // multiple of 4 would be read with padding that is not there.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Another library or a new side makes the stored rows useless, so the storage is made anew and
  // filled whole, whatever the dirty range says.
  if (glyphSource_ != &fonts || glyphSide_ != fonts.atlasSide()) {
    glyphSource_ = &fonts;
    glyphSide_ = fonts.atlasSide();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphSide_, glyphSide_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts.atlas().data());
    fonts.MarkUploaded();
    return;
  }
  if (!fonts.changed()) return;
  // The dirty range excludes its high end: low 40 and high 56 send 16 rows, read from byte 40 *
  // 1024 when the side is 1024.
  const int low = fonts.dirtyLow();
  const int rows = fonts.dirtyHigh() - low;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, low, glyphSide_, rows, GL_RED, GL_UNSIGNED_BYTE,
                  fonts.atlas().data() + static_cast<std::size_t>(low) * glyphSide_);
  fonts.MarkUploaded();
}

// Every quad is two triangles of its four corners; the pattern is made once for the most quads
// drawn yet.
void GlUiPass::EnsureIndices(std::size_t quads) {
  if (quads <= indexQuads_) return;
  // Doubling from 1024 keeps rebuilds rare: 3000 quads give a pattern for 4096.
  std::size_t wanted = indexQuads_ == 0 ? 1024 : indexQuads_;
  while (wanted < quads) wanted *= 2;
  std::vector<std::uint32_t> indices;
  indices.reserve(wanted * 6);
  for (std::uint32_t quad = 0; quad < wanted; ++quad) {
    // Quad 2 starts at vertex 8 and gives 8, 9, 10, 8, 10, 11.
    const std::uint32_t first = quad * 4;
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
  }
  // This binding lands in whichever vertex array is bound, so Draw binds its own before calling
  // here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  indexQuads_ = wanted;
}

// A UI that did not move since the last frame keeps the vertices it has on the GPU.
void GlUiPass::UploadVertices(const std::vector<ui::UiVertex>& vertices) {
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t bytes = vertices.size() * sizeof(ui::UiVertex);
  if (vertices.size() == uploaded_.size() &&
      std::memcmp(vertices.data(), uploaded_.data(), bytes) == 0)
    return;
  // Growth takes twice the need, so 300 vertices reserve 600. The new storage has no contents
  // until the copy below.
  if (vertices.size() > vertexCapacity_) {
    vertexCapacity_ = vertices.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(ui::UiVertex)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  // Kept as the copy the next frame is compared with; it must change whenever the buffer does.
  uploaded_.assign(vertices.begin(), vertices.end());
}

GlUiPass::DrawResult GlUiPass::Draw(const ui::UiDrawList& list, ui::FontLibrary& fonts,
                                    glm::ivec2 viewport, std::size_t firstQuad,
                                    std::size_t endQuad) {
  DrawResult result;
  endQuad = std::min(endQuad, list.quadCount());
  if (firstQuad >= endQuad) return result;
  glActiveTexture(GL_TEXTURE1);
  UploadGlyphs(fonts);
  glBindVertexArray(vertexArray_);
  EnsureIndices(list.quadCount());
  UploadVertices(list.vertices());

  glViewport(0, 0, viewport.x, viewport.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), list.screenSize.x, list.screenSize.y);
  glUniform1i(program_.Uniform("uPictures"), 0);
  glUniform1i(program_.Uniform("uGlyphs"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pictures_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glyphs_);
  for (const ui::UiBatch& batch : list.batches()) {
    const std::size_t first = std::max<std::size_t>(batch.firstQuad, firstQuad);
    const std::size_t end = std::min<std::size_t>(batch.firstQuad + batch.quadCount, endQuad);
    if (first >= end) continue;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - first) * 6), GL_UNSIGNED_INT,
                   GlBufferOffset(first * 6 * sizeof(std::uint32_t)));
    ++result.drawCalls;
    result.quads += static_cast<std::int64_t>(end - first);
  }
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  return result;
}

}  // namespace marivex
