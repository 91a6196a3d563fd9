#pragma once

#include <glm/glm.hpp>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_list.h"

namespace marivex::ui {

class FontLibrary;
class SpriteAtlas;

// Turns what a graphic draws in its object's local space into screen quads of the draw list,
// with the tint, alpha and clip rectangle of the objects above it.
class UiDrawBuilder {
 public:
  UiDrawBuilder(UiDrawList& list, FontLibrary* fonts) : list_(&list), fonts_(fonts) {}

  // --- state set by the canvas's draw pass for each object
  glm::mat3 localToScreen{1.0f};  // the object's local space to screen pixels (y down)
  Color tint{1.0f};               // multiplies every colour (group alpha, pressed look)
  bool grey = false;
  bool clipping = false;
  glm::vec2 clipMin{0.0f}, clipMax{0.0f};  // screen pixels
  float pixelsPerUnit = 1.0f;              // screen pixels per reference unit

  FontLibrary* fonts() const { return fonts_; }
  UiDrawList& list() const { return *list_; }

  // A rectangle of the local space with a part of an atlas on it (uv of its lower-left and
  // upper-right corners; v runs down the atlas).
  void Rectangle(glm::vec2 localMin, glm::vec2 localMax, glm::vec2 uvLowerLeft,
                 glm::vec2 uvUpperRight, Color color, VertexMode mode);
  // Any four corners of the local space (counter-clockwise), with their uv.
  void Quad(const glm::vec2 (&local)[4], const glm::vec2 (&uv)[4], Color color, VertexMode mode);
  // A glyph rectangle with the distance field's edge and softness.
  void Glyph(glm::vec2 localMin, glm::vec2 localMax, glm::vec2 uvLowerLeft, glm::vec2 uvUpperRight,
             Color color, std::uint8_t edge, std::uint8_t softness);

  std::int64_t quadsDropped() const { return dropped_; }

 private:
  void Emit(const glm::vec2 (&screen)[4], const glm::vec2 (&uv)[4], Color color, VertexMode mode,
            std::uint8_t edge, std::uint8_t softness);
  bool AxisAligned() const;

  UiDrawList* list_;
  FontLibrary* fonts_;
  std::int64_t dropped_ = 0;
};

struct TextLayout;

// Adds the glyphs of a laid-out text whose box has its lower-left corner at `origin` (local
// space of the builder's object, y up).
void EmitGlyphs(UiDrawBuilder& builder, FontLibrary& fonts, const TextLayout& layout,
                glm::vec2 origin, Color color, std::uint8_t edge = 128, std::uint8_t softness = 0);

}  // namespace marivex::ui
