#include "platform/sdl/gl_backdrop.h"

#include "platform/sdl/gl_resources.h"

namespace marivex {

namespace {

// One triangle larger than the screen, its corners made from the vertex number: no buffer.
const char* const kCopyVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(
uniform sampler2D uPicture;
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() {
  oColor = texture(uPicture, vUv);
}
)";

}  // namespace

GlBackdrop::~GlBackdrop() {
  Free();
  glDeleteVertexArrays(1, &vertexArray_);
}

bool GlBackdrop::Init() {
  if (!program_.Build("backdrop copy", kCopyVertex, kCopyFragment)) return false;
  glGenVertexArrays(1, &vertexArray_);
  return true;
}

void GlBackdrop::Free() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &picture_);
  glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = picture_ = depth_ = 0;
  size_ = glm::ivec2(0);
}

void GlBackdrop::Make(glm::ivec2 pixels) {
  Free();
  size_ = pixels;
  // Texel for pixel: nearest sampling copies the picture exactly.
  picture_ = CreateClampedTexture(GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.x, pixels.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void GlBackdrop::BeginDrawing(glm::ivec2 pixels) {
  if (pixels != size_) Make(pixels);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_.x, size_.y);
}

void GlBackdrop::EndDrawing() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackdrop::CopyToWindow() const {
  glViewport(0, 0, size_.x, size_.y);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  program_.Use();
  glUniform1i(program_.Uniform("uPicture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture_);
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace marivex
