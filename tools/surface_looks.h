#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "tools/image_canvas.h"

// The looks of the shop items as colour fields, shared by their textures and their icons. A name
// the catalogue gains later still gets a look of its own, made from the name.
namespace marivex::tools {

// The ball of a skin at (u, v) of its wrapped picture: u once around (tiles), v from the top pole
// (0) to the bottom one (1).
Rgba SkinSurface(std::string_view resName, glm::vec2 uv);

// The road at (along, across): `along` one texture repeat in the direction of travel (tiles),
// `across` from one edge (0) to the other (1) over the three lanes.
Rgba RoadSurface(std::string_view resName, glm::vec2 uv);

// How a tail looks: a ribbon with colours from the ball to its end, and which particles it sheds.
struct TailLook {
  enum class Particles { None, Sparks, Bubbles, Flames, Stars };
  Rgba head;  // at the ball
  Rgba end;   // at the far end
  bool rainbow = false;
  Particles particles = Particles::None;
};
TailLook LookOfTail(std::string_view resName);
// The ribbon at (u across, v from the ball to the end).
Rgba TailRibbon(const TailLook& look, glm::vec2 uv);

// Paints a picture of `width` x `height` from a field over [0, 1]^2 (pixel centres).
ImageCanvas PaintField(int width, int height, const std::function<Rgba(glm::vec2 uv)>& field);

}  // namespace marivex::tools
