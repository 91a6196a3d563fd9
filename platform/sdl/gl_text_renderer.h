#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/sdl/gl_ui_pass.h"
#include "platform/ui/font_library.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_draw_list.h"

namespace marivex {

enum class TextAlign { Left, Center, Right };

// Screen text outside the UI's trees (a debug line, a hint): strings are queued during a frame
// and all drawn by Flush in one call, over everything else, with the UI's fonts and GL pass.
// Positions are window pixels with y down.
class GlTextRenderer {
 public:
  struct DrawResult {
    int drawCalls = 0;
    std::int64_t triangles = 0;
  };

  GlTextRenderer() = default;
  GlTextRenderer(const GlTextRenderer&) = delete;
  GlTextRenderer& operator=(const GlTextRenderer&) = delete;

  // Builds the shader and reads the system fonts. Missing fonts are logged and leave text blank;
  // only a shader that does not build fails.
  bool Init(std::string& error);

  // Queues a UTF-8 text; `anchor` is the top of the first line at its left edge, centre or right
  // edge as `align` says. Line breaks start new lines. `pixelHeight` is the em size.
  void Draw(std::string_view utf8, glm::vec2 anchor, float pixelHeight, glm::vec4 color,
            TextAlign align = TextAlign::Left);
  // The same with a soft dark shadow under it, readable over a bright road or sky.
  void DrawShadowed(std::string_view utf8, glm::vec2 anchor, float pixelHeight, glm::vec4 color,
                    TextAlign align = TextAlign::Left);
  // Width in window pixels of the widest line.
  float Measure(std::string_view utf8, float pixelHeight);

  DrawResult Flush(glm::ivec2 windowSize);
  // Whether text waits for the next Flush.
  bool HasQueued() const { return list_.quadCount() > 0; }
  ui::FontLibrary& fonts() { return fonts_; }

 private:
  void Queue(std::string_view utf8, glm::vec2 anchor, float pixelHeight, glm::vec4 color,
             TextAlign align, std::uint8_t softness);
  void LayOut(std::string_view utf8, float pixelHeight, TextAlign align);

  ui::FontLibrary fonts_{1024};
  bool haveFonts_ = false;
  GlUiPass pass_;
  ui::UiDrawList list_;
  std::u32string decoded_;
  ui::TextLayout layout_;
};

}  // namespace marivex
