#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::ui {

// What a UI vertex samples. The GL pass binds the picture atlas and the font atlas together and
// one shader picks by vertex, so pictures, texts and flat colours share one draw call.
enum class VertexMode : std::uint8_t {
  Solid = 0,     // the vertex colour only
  Picture = 1,   // the picture atlas (straight alpha) times the colour
  Glyph = 2,     // the font atlas's distance field as coverage, times the colour
  SoftDisc = 3,  // a round spot fading from its middle (uv 0..1 across the quad), times the colour
};

// One corner of a quad, in screen pixels (origin top-left, y down).
struct UiVertex {
  glm::vec2 position{0.0f};                      // screen pixels
  glm::vec2 uv{0.0f};                            // of the atlas the mode names, v down
  std::uint8_t color[4] = {255, 255, 255, 255};  // straight RGBA
  VertexMode mode = VertexMode::Solid;
  std::uint8_t grey = 0;  // 255: drawn desaturated
  // Glyphs: where the edge lies in the distance field (128 is the glyph's own outline; lower
  // grows it into a rim) and how soft it is (in distance-field steps per screen pixel, x16).
  std::uint8_t edge = 128;
  std::uint8_t softness = 0;
};
static_assert(sizeof(UiVertex) == 24, "the GL pass reads this layout");

// A run of quads drawn with one call.
struct UiBatch {
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
};

// Everything the UI draws in one frame: quads of four vertices (a triangle is a quad with a
// repeated corner), in drawing order, in as few batches as the GL pass can draw them. Kept
// between frames so that a steady UI refills it without allocating.
class UiDrawList {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void Clear() {
    vertices_.clear();
    batches_.clear();
    markedEnd_ = kNone;
  }
  // Appends a quad (corners in order around it).
  void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
  // Closes the open batch; the next quad starts a new one (for a texture change).
  void BreakBatch();

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  std::size_t quadCount() const { return vertices_.size() / 4; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  glm::vec2 screenSize{540.0f, 960.0f};  // pixels the positions are laid out for

  // An object to find in the list (null: none): the canvas notes how many quads had been added
  // once it was done with the object and what it holds, so what lies under it can be told apart
  // from what lies over it.
  const void* markedObject = nullptr;
  // Quads up to and including the marked object's; kNone when it was not drawn.
  std::size_t markedEnd() const { return markedEnd_; }
  void NoteMarkedEnd() { markedEnd_ = quadCount(); }

  // The last quad that paints the whole screen with one opaque flat colour (nothing before it
  // shows), or kNone.
  std::size_t LastOpaqueCover() const;

 private:
  std::size_t markedEnd_ = kNone;
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
  bool breakPending_ = true;
};

}  // namespace marivex::ui
