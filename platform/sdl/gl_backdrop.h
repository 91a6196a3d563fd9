#pragma once

#include <glm/glm.hpp>

#include "platform/sdl/gl_api.h"
#include "platform/sdl/gl_shader.h"

namespace marivex {

// A picture of the window's size kept on the GPU: what lies still under a popup is drawn into it
// once and copied to the window each frame as one triangle, without blending.
class GlBackdrop {
 public:
  GlBackdrop() = default;
  ~GlBackdrop();
  GlBackdrop(const GlBackdrop&) = delete;
  GlBackdrop& operator=(const GlBackdrop&) = delete;

  // Needs the window's context to be current. False when the copy's shader does not build.
  bool Init();

  // Makes the picture the target of the drawing that follows (with a depth buffer for the world);
  // a new size makes the picture again.
  void BeginDrawing(glm::ivec2 pixels);
  // The window is the target again.
  static void EndDrawing();
  // Covers the window with the picture.
  void CopyToWindow() const;

  glm::ivec2 size() const { return size_; }

 private:
  void Make(glm::ivec2 pixels);
  void Free();

  GlProgram program_;
  GLuint vertexArray_ = 0;
  GLuint framebuffer_ = 0;
  GLuint picture_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace marivex
