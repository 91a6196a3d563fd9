/*
 * Gives repeatable noise and small shaping helpers that depend on their arguments alone. Both
 * noise functions run the same octave sum and differ only in whether y wraps.
 */
#include "tools/pattern_noise.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>

namespace marivex::tools {
namespace {

// `octaves` must be at least 1, or the total stays 0. Three octaves from period 4 use 4, 8 and 16
// cells with weights 1, 0.5 and 0.25.
float Octaves(glm::vec2 uv, int period, int octaves, int seed, bool wrapY) {
  float sum = 0;
  float amplitude = 1;
  float total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    const int cells = period << octave;
    const float x = uv.x * static_cast<float>(cells);
    const float y = uv.y * static_cast<float>(cells);
    // Wrapping at the cell count makes uv.x = 1 match uv.x = 0. The seed also picks the z slice.
    sum += amplitude * stb_perlin_noise3_wrap_nonpow2(x, y, 0.37f * static_cast<float>(seed), cells,
                                                      wrapY ? cells : 0, 0,
                                                      static_cast<unsigned char>(seed + octave));
    total += amplitude;
    amplitude *= 0.5f;
  }
  // Perlin noise seldom reaches its bounds; this brings the common range near -1 to 1.
  return std::clamp(1.6f * sum / total, -1.0f, 1.0f);
}

}  // namespace

float TileNoise(glm::vec2 uv, int period, int octaves, int seed) {
  return Octaves(uv, period, octaves, seed, true);
}

float WrapNoise(glm::vec2 uv, int period, int octaves, int seed) {
  return Octaves(uv, period, octaves, seed, false);
}

float Hash01(int x, int y, int seed) {
  // Unsigned arithmetic wraps, so negative coordinates are fine.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24 bits exactly; both 0 and 1 can occur.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// The edges must differ. A quarter of the way gives 0.156.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float Fract(float x) {
  // Flooring keeps negatives in range: -0.25 gives 0.75.
  return x - std::floor(x);
}

}  // namespace marivex::tools
