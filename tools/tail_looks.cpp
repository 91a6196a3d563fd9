// The tails: a ribbon whose colours run from the ball to its end, and the particles it sheds.

#include <cmath>
#include <map>
#include <string>

#include "tools/look_table.h"
#include "tools/pattern_noise.h"
#include "tools/surface_looks.h"

namespace marivex::tools {
namespace {

const std::map<std::string, TailLook, std::less<>>& TailLooks() {
  using Particles = TailLook::Particles;
  static const std::map<std::string, TailLook, std::less<>> looks = {
      {"tail_default",
       {{1.0f, 1.0f, 1.0f, 0.85f}, {0.75f, 0.85f, 1.0f, 0.0f}, false, Particles::None}},
      {"tail_comet",
       {{0.85f, 0.95f, 1.0f, 1.0f}, {0.1f, 0.35f, 1.0f, 0.0f}, false, Particles::Stars}},
      {"tail_rainbow",
       {{1.0f, 1.0f, 1.0f, 0.95f}, {1.0f, 1.0f, 1.0f, 0.0f}, true, Particles::None}},
      {"tail_sparks",
       {{1.0f, 0.85f, 0.35f, 0.45f}, {1.0f, 0.5f, 0.1f, 0.0f}, false, Particles::Sparks}},
      {"tail_bubbles",
       {{0.65f, 0.9f, 1.0f, 0.3f}, {0.4f, 0.75f, 1.0f, 0.0f}, false, Particles::Bubbles}},
      {"tail_flame",
       {{1.0f, 0.92f, 0.45f, 1.0f}, {0.95f, 0.15f, 0.05f, 0.0f}, false, Particles::Flames}},
  };
  return looks;
}

// Hue from 0 to 1 round the colour wheel at full saturation.
Rgba Hue(float hue) {
  const auto channel = [&](float offset) {
    return std::clamp(std::fabs(Fract(hue + offset) * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
  };
  return {channel(0.0f), channel(2.0f / 3.0f), channel(1.0f / 3.0f), 1.0f};
}

}  // namespace

TailLook LookOfTail(std::string_view resName) {
  if (const auto it = TailLooks().find(resName); it != TailLooks().end()) return it->second;
  // A tail the catalogue gained without a look of its own: a ribbon in a colour from its name.
  const Rgba color = Hue(Hash01(NameSeed(resName), 0, 13));
  return {WithAlpha(color, 0.9f), WithAlpha(Shade(color, 0.6f), 0.0f), false,
          TailLook::Particles::None};
}

Rgba TailRibbon(const TailLook& look, glm::vec2 uv) {
  const float across = std::fabs(2.0f * uv.x - 1.0f);
  const float core = 1.0f - SmoothStep(0.0f, 0.6f, across);
  const float soft = 1.0f - SmoothStep(0.55f, 1.0f, across);
  Rgba color = Mix(look.head, look.end, SmoothStep(0.0f, 1.0f, uv.y));
  if (look.rainbow) color = WithAlpha(Mix(Hue(0.8f * uv.x), kWhite, 0.25f * core), color.a);
  // A brighter middle line makes the ribbon read as light rather than paint.
  color = Mix(color, WithAlpha(kWhite, color.a), 0.35f * core * (1.0f - uv.y));
  return WithAlpha(color, color.a * soft * std::pow(1.0f - uv.y, 0.8f));
}

}  // namespace marivex::tools
