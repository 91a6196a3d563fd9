#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/sdl/gl_api.h"
#include "platform/sdl/gl_shader.h"
#include "platform/ui/ui_draw_list.h"

namespace marivex::ui {
class FontLibrary;
class SpriteAtlas;
class UiDrawList;
}  // namespace marivex::ui

namespace marivex {

// Draws the UI's draw list over the scene: one shader samples the picture atlas and the font
// atlas together, so each batch of the list (usually the whole UI) is one draw call. Pictures
// are straight alpha; glyphs are distance fields, sharp at any size; greyed vertices are drawn
// desaturated. Works on GL 3.3 core and GLES 3.0 alike.
class GlUiPass {
 public:
  struct DrawResult {
    int drawCalls = 0;
    std::int64_t quads = 0;
  };

  GlUiPass() = default;
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  // Needs the window's context to be current. False with `error` when the shader does not build.
  bool Init(std::string& error);
  // Uploads the picture atlas (its pixels must have been read); again when it is replaced.
  void SetAtlas(const ui::SpriteAtlas& atlas);

  // Draws `list` into the current framebuffer of `viewport` pixels; the list's positions are
  // laid out for its own screen size and scaled to the viewport. New glyphs of `fonts` are
  // uploaded first. Only the quads from `firstQuad` up to `endQuad` are drawn (all by default).
  DrawResult Draw(const ui::UiDrawList& list, ui::FontLibrary& fonts, glm::ivec2 viewport,
                  std::size_t firstQuad = 0, std::size_t endQuad = ui::UiDrawList::kNone);

 private:
  void UploadGlyphs(ui::FontLibrary& fonts);
  void EnsureIndices(std::size_t quads);
  void UploadVertices(const std::vector<ui::UiVertex>& vertices);

  GlProgram program_;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint pictures_ = 0;
  GLuint glyphs_ = 0;
  int glyphSide_ = 0;
  std::size_t indexQuads_ = 0;          // quads the index buffer covers
  std::size_t vertexCapacity_ = 0;      // vertices the vertex buffer holds
  std::vector<ui::UiVertex> uploaded_;  // what the vertex buffer holds now
  const ui::FontLibrary* glyphSource_ = nullptr;
};

}  // namespace marivex
