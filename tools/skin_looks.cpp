// The ball skins: one colour field per skin over the ball's wrapped picture.

#include <cmath>
#include <map>
#include <string>

#include "tools/look_table.h"
#include "tools/pattern_noise.h"
#include "tools/surface_looks.h"

namespace marivex::tools {
namespace {

constexpr float kTwoPi = 6.28318531f;

// White with a sky-blue band round the middle and two thin rings beside it.
Rgba DefaultSkin(glm::vec2 uv) {
  const float fromMiddle = std::fabs(uv.y - 0.5f);
  const Rgba white = Opaque(0.97f, 0.98f, 1.0f);
  const Rgba blue = Opaque(0.18f, 0.58f, 0.98f);
  const float band = 1.0f - SmoothStep(0.085f, 0.095f, fromMiddle);
  const float ring = 1.0f - SmoothStep(0.006f, 0.014f, std::fabs(fromMiddle - 0.14f));
  return Mix(white, blue, std::max(band, 0.8f * ring));
}

// Dark rock split by glowing cracks.
Rgba LavaSkin(glm::vec2 uv) {
  const float crack = std::fabs(WrapNoise(uv, 6, 4, 41));
  const float heat = 1.0f - SmoothStep(0.02f, 0.16f, crack);
  const float rock = 0.5f + 0.5f * WrapNoise(uv, 16, 3, 42);
  const Rgba basalt = Mix(Opaque(0.10f, 0.05f, 0.05f), Opaque(0.26f, 0.12f, 0.08f), rock);
  const Rgba glow = Mix(Opaque(0.95f, 0.25f, 0.02f), Opaque(1.0f, 0.85f, 0.3f), heat * heat);
  return Mix(basalt, glow, heat);
}

// Pale blue ice with white frost streaks.
Rgba IceSkin(glm::vec2 uv) {
  const float depth = 0.5f + 0.5f * WrapNoise(uv, 4, 4, 51);
  const float frost = SmoothStep(0.2f, 0.7f, WrapNoise({uv.x * 1.0f, uv.y * 0.5f}, 12, 3, 52));
  const float crack = 1.0f - SmoothStep(0.0f, 0.05f, std::fabs(WrapNoise(uv, 5, 3, 53)));
  const Rgba ice = Mix(Opaque(0.55f, 0.80f, 0.95f), Opaque(0.80f, 0.94f, 1.0f), depth);
  return Mix(Mix(ice, Opaque(0.97f, 0.99f, 1.0f), 0.7f * frost), Opaque(1, 1, 1), 0.8f * crack);
}

// White stone with soft grey veins and a few darker ones.
Rgba MarbleSkin(glm::vec2 uv) {
  const float turbulence = WrapNoise(uv, 4, 5, 61);
  const float vein = std::fabs(std::sin(kTwoPi * (2.0f * uv.x + 1.5f * uv.y) + 5.0f * turbulence));
  const float fine = 1.0f - SmoothStep(0.0f, 0.12f, vein);
  const float wide = 1.0f - SmoothStep(0.0f, 0.45f, vein);
  const Rgba stone = Mix(Opaque(0.93f, 0.92f, 0.90f), Opaque(0.99f, 0.99f, 0.98f),
                         0.5f + 0.5f * WrapNoise(uv, 8, 3, 62));
  return Mix(Mix(stone, Opaque(0.70f, 0.71f, 0.75f), 0.35f * wide), Opaque(0.36f, 0.38f, 0.45f),
             0.8f * fine);
}

// A gas giant: warm bands that swirl a little, and a red storm.
Rgba PlanetSkin(glm::vec2 uv) {
  static const Rgba bands[] = {Opaque(0.93f, 0.85f, 0.70f), Opaque(0.80f, 0.55f, 0.33f),
                               Opaque(0.96f, 0.90f, 0.78f), Opaque(0.66f, 0.40f, 0.25f),
                               Opaque(0.90f, 0.72f, 0.50f), Opaque(0.98f, 0.93f, 0.84f)};
  const float latitude = uv.y * 9.0f + 0.35f * WrapNoise({uv.x, uv.y * 3.0f}, 6, 4, 71);
  const int band = static_cast<int>(std::floor(latitude));
  const float blend = SmoothStep(0.7f, 1.0f, Fract(latitude));
  const Rgba banded = Mix(bands[((band % 6) + 6) % 6], bands[(((band + 1) % 6) + 6) % 6], blend);
  const glm::vec2 storm((uv.x - 0.3f) * 2.0f, (uv.y - 0.62f) * 1.0f);
  const float spot = 1.0f - SmoothStep(0.05f, 0.085f, glm::length(storm * glm::vec2(1.0f, 2.2f)));
  return Mix(banded, Opaque(0.78f, 0.26f, 0.18f), spot);
}

// Pink and white candy stripes running diagonally round the ball.
Rgba CandySkin(glm::vec2 uv) {
  const float stripe = Fract(6.0f * uv.x + 2.0f * uv.y);
  const float pink = SmoothStep(0.46f, 0.5f, stripe) * (1.0f - SmoothStep(0.96f, 1.0f, stripe));
  const float gloss = 1.0f - 0.08f * SmoothStep(0.0f, 0.5f, std::fabs(uv.y - 0.3f));
  return Shade(Mix(Opaque(1.0f, 0.97f, 0.98f), Opaque(1.0f, 0.36f, 0.62f), pink), gloss);
}

// A dark ball with glowing cyan and magenta grid lines.
Rgba NeonSkin(glm::vec2 uv) {
  const float meridian = std::fabs(Fract(12.0f * uv.x) - 0.5f);
  const float parallel = std::fabs(Fract(6.0f * uv.y) - 0.5f);
  const float cyan = SmoothStep(0.38f, 0.48f, meridian);
  const float magenta = SmoothStep(0.36f, 0.48f, parallel);
  const Rgba dark = Opaque(0.05f, 0.03f, 0.12f);
  return Mix(Mix(dark, Opaque(0.1f, 0.95f, 1.0f), cyan), Opaque(1.0f, 0.2f, 0.85f),
             magenta * (1.0f - 0.5f * cyan));
}

// Polished gold, brushed round the ball, with a brighter sheen band.
Rgba GoldSkin(glm::vec2 uv) {
  const float brushed = 0.5f + 0.5f * WrapNoise({uv.x * 0.25f, uv.y * 8.0f}, 4, 3, 91);
  const float sheen = std::pow(std::max(0.0f, std::cos(kTwoPi * (uv.y - 0.35f))), 8.0f);
  const Rgba gold = Mix(Opaque(0.72f, 0.50f, 0.12f), Opaque(1.0f, 0.80f, 0.30f), brushed);
  return Mix(gold, Opaque(1.0f, 0.96f, 0.72f), 0.6f * sheen);
}

// Blocks of bright eight-bit colours.
Rgba PixelSkin(glm::vec2 uv) {
  static const Rgba palette[] = {Opaque(0.98f, 0.25f, 0.30f), Opaque(0.25f, 0.80f, 0.35f),
                                 Opaque(0.20f, 0.45f, 0.98f), Opaque(1.0f, 0.85f, 0.15f),
                                 Opaque(0.65f, 0.30f, 0.95f), Opaque(0.15f, 0.85f, 0.90f)};
  const int column = static_cast<int>(uv.x * 16.0f);
  const int row = static_cast<int>(uv.y * 8.0f);
  const int pick = static_cast<int>(Hash01(column, row, 11) * 5.999f);
  const float cellX = Fract(uv.x * 16.0f);
  const float cellY = Fract(uv.y * 8.0f);
  // A darker lower-right rim makes each block stand out like a tile.
  const bool rim = cellX > 0.86f || cellY > 0.86f;
  return rim ? Shade(palette[pick], 0.7f) : palette[pick];
}

// A beach ball: six coloured and white segments with white caps at the poles.
Rgba BeachSkin(glm::vec2 uv) {
  static const Rgba segments[] = {Opaque(0.95f, 0.20f, 0.20f), Opaque(1.0f, 1.0f, 1.0f),
                                  Opaque(0.15f, 0.45f, 0.95f), Opaque(1.0f, 1.0f, 1.0f),
                                  Opaque(1.0f, 0.82f, 0.12f),  Opaque(1.0f, 1.0f, 1.0f)};
  const float segment = uv.x * 6.0f;
  const int index = static_cast<int>(segment) % 6;
  const float edge = std::min(Fract(segment), 1.0f - Fract(segment));
  const Rgba color =
      Mix(segments[(index + 5) % 6], segments[index], SmoothStep(0.0f, 0.04f, edge) * 0.5f + 0.5f);
  const float cap = 1.0f - SmoothStep(0.09f, 0.1f, std::min(uv.y, 1.0f - uv.y));
  return Mix(color, Opaque(1.0f, 1.0f, 1.0f), cap);
}

// A skin the catalogue gained without a look of its own: stripes in a colour from its name.
Rgba NamedSkin(std::string_view resName, glm::vec2 uv) {
  const int seed = NameSeed(resName);
  const float hue = Hash01(seed, 0, 3);
  const Rgba base =
      Opaque(0.5f + 0.5f * std::cos(kTwoPi * hue), 0.5f + 0.5f * std::cos(kTwoPi * (hue + 0.33f)),
             0.5f + 0.5f * std::cos(kTwoPi * (hue + 0.67f)));
  const float stripe = SmoothStep(0.4f, 0.5f, std::fabs(Fract(8.0f * uv.y) - 0.5f) * 2.0f);
  return Mix(base, Shade(base, 0.6f), stripe);
}

const SurfaceTable& SkinFields() {
  static const SurfaceTable fields = {{"skin_default", DefaultSkin}, {"skin_lava", LavaSkin},
                                      {"skin_ice", IceSkin},         {"skin_marble", MarbleSkin},
                                      {"skin_planet", PlanetSkin},   {"skin_candy", CandySkin},
                                      {"skin_neon", NeonSkin},       {"skin_gold", GoldSkin},
                                      {"skin_pixel", PixelSkin},     {"skin_beach", BeachSkin}};
  return fields;
}

}  // namespace

Rgba SkinSurface(std::string_view resName, glm::vec2 uv) {
  return FieldOrNamed(SkinFields(), resName, uv, NamedSkin);
}

ImageCanvas PaintField(int width, int height, const std::function<Rgba(glm::vec2 uv)>& field) {
  ImageCanvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                         (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
      canvas.Set(x, y, field(uv));
    }
  }
  return canvas;
}

}  // namespace marivex::tools
