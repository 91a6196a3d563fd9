// The road textures: three lanes across, tiling along the direction of travel. Every look keeps
// the lane borders where the obstacles stand between them, so a lane reads at a glance.

#include <cmath>
#include <map>
#include <string>

#include "tools/look_table.h"
#include "tools/pattern_noise.h"
#include "tools/surface_looks.h"

namespace marivex::tools {
namespace {

// Distance (in road widths) from `across` to the nearest lane divider, and to the nearest edge.
float DividerDistance(float across) {
  return std::min(std::fabs(across - 1.0f / 3.0f), std::fabs(across - 2.0f / 3.0f));
}
float EdgeDistance(float across) {
  return std::min(across, 1.0f - across);
}

// 1 on a line of half width `half` at distance `distance`, with a soft one-pixel edge.
float Line(float distance, float half) {
  return 1.0f - SmoothStep(half - 0.004f, half + 0.004f, distance);
}

// 1 on the lit part of a dash pattern of `count` dashes per repeat.
float Dashes(float along, int count, float duty) {
  const float phase = Fract(along * static_cast<float>(count));
  return SmoothStep(0.0f, 0.03f, phase) * (1.0f - SmoothStep(duty, duty + 0.03f, phase));
}

// Each lane a little lighter at its middle, so the three read as lanes even without lines.
float LaneShading(float across) {
  const float inLane = Fract(across * 3.0f);
  return 1.0f - 0.12f * std::pow(std::fabs(inLane - 0.5f) * 2.0f, 2.0f);
}

// A calm blue-grey track with red and white kerbs, white edge lines, dashed dividers and a fine
// grain.
Rgba DefaultRoad(glm::vec2 uv) {
  const float grain = 0.03f * TileNoise(uv, 32, 2, 5) + 0.02f * TileNoise(uv, 4, 2, 6);
  Rgba surface = Shade(Opaque(0.25f, 0.29f, 0.40f), LaneShading(uv.y) + grain);
  const float edge = EdgeDistance(uv.y);
  surface = Mix(surface, Opaque(0.17f, 0.20f, 0.29f), 1.0f - SmoothStep(0.035f, 0.075f, edge));
  surface = Mix(surface, Opaque(0.96f, 0.97f, 1.0f), Line(std::fabs(edge - 0.036f), 0.007f));
  const Rgba kerb =
      Mix(Opaque(0.93f, 0.30f, 0.28f), Opaque(0.97f, 0.97f, 0.97f), Dashes(uv.x, 8, 0.5f));
  surface = Mix(surface, kerb, 1.0f - SmoothStep(0.022f, 0.026f, edge));
  const float dash = Dashes(uv.x, 4, 0.55f) * Line(DividerDistance(uv.y), 0.007f);
  return Mix(surface, Opaque(0.92f, 0.94f, 1.0f), 0.9f * dash);
}

// Black glass with glowing magenta edges, cyan dividers and faint cross lines.
Rgba NeonRoad(glm::vec2 uv) {
  Rgba surface = Opaque(0.04f, 0.02f, 0.09f);
  const float cross = Line(std::fabs(Fract(uv.x * 8.0f) - 0.5f), 0.012f);
  surface = Mix(surface, Opaque(0.25f, 0.1f, 0.5f), 0.5f * cross);
  const float edge = EdgeDistance(uv.y);
  const float edgeGlow = std::exp(-std::pow((edge - 0.03f) / 0.012f, 2.0f));
  surface = Mix(surface, Opaque(1.0f, 0.2f, 0.85f), edgeGlow);
  const float divider = DividerDistance(uv.y);
  const float dividerGlow =
      std::exp(-std::pow(divider / 0.01f, 2.0f)) * (0.5f + 0.5f * Dashes(uv.x, 8, 0.7f));
  return Mix(surface, Opaque(0.2f, 0.95f, 1.0f), dividerGlow);
}

// Planks laid along the road, their ends staggered, with grain and dark gaps at the lanes.
Rgba WoodRoad(glm::vec2 uv) {
  const int plank = static_cast<int>(uv.y * 12.0f);
  const float offset = Hash01(plank, 0, 19);
  const float along = Fract(uv.x * 2.0f + offset);
  const float tone = Hash01(plank, static_cast<int>(std::floor(uv.x * 2.0f + offset)) & 1, 23);
  const float grain = TileNoise({uv.x, uv.y * 0.25f}, 4, 4, 29);
  const float rings = 0.5f + 0.5f * std::sin(40.0f * uv.y + 6.0f * grain);
  Rgba wood =
      Mix(Opaque(0.62f, 0.42f, 0.24f), Opaque(0.78f, 0.58f, 0.36f), 0.6f * tone + 0.4f * rings);
  const float seam = std::min(std::fabs(Fract(uv.y * 12.0f)), 1.0f - Fract(uv.y * 12.0f));
  wood = Shade(wood, 1.0f - 0.45f * (1.0f - SmoothStep(0.0f, 0.08f, seam)));
  wood =
      Shade(wood, 1.0f - 0.5f * (1.0f - SmoothStep(0.0f, 0.012f, std::min(along, 1.0f - along))));
  wood = Mix(wood, Opaque(0.30f, 0.18f, 0.09f), Line(DividerDistance(uv.y), 0.012f));
  return Mix(wood, Opaque(0.36f, 0.22f, 0.12f),
             1.0f - SmoothStep(0.015f, 0.05f, EdgeDistance(uv.y)));
}

// Deep space: a faint nebula, stars, and lanes marked by rows of light.
Rgba SpaceRoad(glm::vec2 uv) {
  const float nebula = 0.5f + 0.5f * TileNoise(uv, 3, 5, 31);
  Rgba surface = Mix(Opaque(0.02f, 0.02f, 0.07f), Opaque(0.20f, 0.08f, 0.32f), nebula * nebula);
  const int cellX = static_cast<int>(uv.x * 48.0f);
  const int cellY = static_cast<int>(uv.y * 48.0f);
  if (Hash01(cellX, cellY, 37) > 0.93f) {
    const glm::vec2 inCell(Fract(uv.x * 48.0f) - 0.5f, Fract(uv.y * 48.0f) - 0.5f);
    const float star = 1.0f - SmoothStep(0.05f, 0.25f, glm::length(inCell));
    surface = Mix(surface, Opaque(0.95f, 0.95f, 1.0f), star * Hash01(cellX, cellY, 38));
  }
  const glm::vec2 light(Fract(uv.x * 12.0f) - 0.5f, DividerDistance(uv.y) * 12.0f);
  const float lamp = std::exp(-8.0f * glm::dot(light, light));
  surface = Mix(surface, Opaque(0.55f, 0.85f, 1.0f), lamp);
  const float edge = EdgeDistance(uv.y);
  return Mix(surface, Opaque(0.6f, 0.4f, 1.0f), std::exp(-std::pow((edge - 0.02f) / 0.01f, 2.0f)));
}

// Pastel stripes of pink and cream with mint lane dividers and a frosting edge.
Rgba CandyRoad(glm::vec2 uv) {
  const float stripe = Fract(uv.x * 6.0f + uv.y * 1.0f);
  const float pink = SmoothStep(0.45f, 0.5f, stripe) * (1.0f - SmoothStep(0.95f, 1.0f, stripe));
  Rgba surface = Mix(Opaque(1.0f, 0.95f, 0.88f), Opaque(1.0f, 0.72f, 0.82f), pink);
  surface = Mix(surface, Opaque(0.45f, 0.88f, 0.72f), Line(DividerDistance(uv.y), 0.012f));
  const float edge = EdgeDistance(uv.y) + 0.012f * std::sin(uv.x * 6.28318531f * 16.0f);
  return Mix(surface, Opaque(0.62f, 0.36f, 0.85f), 1.0f - SmoothStep(0.03f, 0.04f, edge));
}

// Sand with ripples across the road and lines of darker pebbles between the lanes.
Rgba DesertRoad(glm::vec2 uv) {
  const float drift = TileNoise(uv, 3, 3, 43);
  const float ripple = 0.5f + 0.5f * std::sin(6.28318531f * (uv.x * 10.0f + 1.5f * drift));
  Rgba sand = Mix(Opaque(0.86f, 0.70f, 0.46f), Opaque(0.95f, 0.82f, 0.58f), ripple);
  sand = Shade(sand, 1.0f + 0.05f * TileNoise(uv, 40, 1, 44));
  const glm::vec2 pebble(Fract(uv.x * 16.0f) - 0.5f, DividerDistance(uv.y) * 16.0f);
  sand =
      Mix(sand, Opaque(0.55f, 0.40f, 0.26f), 1.0f - SmoothStep(0.18f, 0.26f, glm::length(pebble)));
  return Mix(sand, Opaque(0.70f, 0.52f, 0.32f),
             1.0f - SmoothStep(0.02f, 0.06f, EdgeDistance(uv.y)));
}

// Clear ice with white cracks, frosted edges and frosted dividers.
Rgba IceRoad(glm::vec2 uv) {
  const float depth = 0.5f + 0.5f * TileNoise(uv, 3, 4, 47);
  Rgba ice = Mix(Opaque(0.55f, 0.78f, 0.92f), Opaque(0.78f, 0.92f, 0.99f), depth);
  const float crack = 1.0f - SmoothStep(0.0f, 0.04f, std::fabs(TileNoise(uv, 4, 3, 48)));
  ice = Mix(ice, Opaque(0.96f, 0.99f, 1.0f), 0.75f * crack);
  ice = Mix(ice, Opaque(0.97f, 0.99f, 1.0f), 0.85f * Line(DividerDistance(uv.y), 0.01f));
  return Mix(ice, Opaque(0.92f, 0.97f, 1.0f), 1.0f - SmoothStep(0.02f, 0.07f, EdgeDistance(uv.y)));
}

// A road the catalogue gained without a look of its own: the default road tinted by its name.
Rgba NamedRoad(std::string_view resName, glm::vec2 uv) {
  const int seed = NameSeed(resName);
  const Rgba base = DefaultRoad(uv);
  const Rgba tint = Opaque(0.4f + 0.6f * Hash01(seed, 1, 7), 0.4f + 0.6f * Hash01(seed, 2, 7),
                           0.4f + 0.6f * Hash01(seed, 3, 7));
  return Opaque(base.r * tint.r * 1.3f, base.g * tint.g * 1.3f, base.b * tint.b * 1.3f);
}

const SurfaceTable& RoadFields() {
  static const SurfaceTable fields = {{"road_default", DefaultRoad}, {"road_neon", NeonRoad},
                                      {"road_wood", WoodRoad},       {"road_space", SpaceRoad},
                                      {"road_candy", CandyRoad},     {"road_desert", DesertRoad},
                                      {"road_ice", IceRoad}};
  return fields;
}

}  // namespace

Rgba RoadSurface(std::string_view resName, glm::vec2 uv) {
  return FieldOrNamed(RoadFields(), resName, uv, NamedRoad);
}

}  // namespace marivex::tools
