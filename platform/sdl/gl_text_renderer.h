#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/font_atlas.h"
#include "platform/sdl/gl_shader.h"

namespace marivex {

enum class TextAlign { Left, Center, Right };

// Screen text from the font atlas: strings are queued during a frame and all drawn by Flush in
// one call, over everything else. Positions are window pixels with y down.
class GlTextRenderer {
 public:
  struct DrawResult {
    int drawCalls = 0;
    std::int64_t triangles = 0;
  };

  GlTextRenderer();
  ~GlTextRenderer();
  GlTextRenderer(const GlTextRenderer&) = delete;
  GlTextRenderer& operator=(const GlTextRenderer&) = delete;

  // Builds the shader and reads the system fonts. Missing fonts are logged and leave text blank;
  // only a shader that does not build fails.
  bool Init(std::string& error);

  // Queues a UTF-8 text; `anchor` is the top of the first line at its left edge, centre or right
  // edge as `align` says. Line breaks start new lines.
  void Draw(std::string_view utf8, glm::vec2 anchor, float pixelHeight, glm::vec4 color,
            TextAlign align = TextAlign::Left);
  // The same with a soft dark shadow under it, readable over a bright road or sky.
  void DrawShadowed(std::string_view utf8, glm::vec2 anchor, float pixelHeight, glm::vec4 color,
                    TextAlign align = TextAlign::Left);
  // Width in window pixels of the widest line.
  float Measure(std::string_view utf8, float pixelHeight);

  DrawResult Flush(glm::ivec2 windowSize);
  FontAtlas& atlas() { return atlas_; }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  void QueueLine(std::u32string_view line, glm::vec2 pen, float scale, glm::vec4 color);
  void QueueGlyph(const FontAtlas::Glyph& glyph, glm::vec2 pen, float scale, glm::vec4 color);
  void UploadAtlas();

  FontAtlas atlas_;
  GlProgram program_;
  GLuint texture_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace marivex
