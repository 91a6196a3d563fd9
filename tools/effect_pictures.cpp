/*
 * Computes pictures for particles, special obstacles and tail ribbons from formulas. Most
 * functions hand PaintField a function from uv to colour; the shard and the stars of the bonus
 * ball are polygons instead, painted by signed distance in pixels. Polygon corners are fractions
 * of the requested size, so the shapes scale with it. The functions share no state and can be
 * called in any order.
 */
#include "tools/effect_pictures.h"

#include <cmath>

#include "tools/pattern_noise.h"
#include "tools/shape_distance.h"

namespace marivex::tools {
namespace {

constexpr float kTwoPi = 6.28318531f;

// (uv - centre) scaled so the picture's edge is at 1.
glm::vec2 Centred(glm::vec2 uv) {
  // The corners lie beyond 1: uv (0, 0) becomes (-1, -1), whose length is about 1.41.
  return 2.0f * uv - glm::vec2(1.0f);
}

}  // namespace

ImageCanvas SoftDotPicture(int size) {
  return PaintField(size, size, [](glm::vec2 uv) {
    const float r = glm::length(Centred(uv));
    // The exponential alone is still about 0.018 at r = 1, so the second factor brings it to zero
    // there and the square picture shows no border.
    const float alpha = std::exp(-4.0f * r * r) * (1.0f - SmoothStep(0.85f, 1.0f, r));
    return WithAlpha(kWhite, alpha);
  });
}

ImageCanvas ShardPicture(int size) {
  const float s = static_cast<float>(size);
  const std::vector<glm::vec2> outline = {{0.50f * s, 0.06f * s},
                                          {0.86f * s, 0.58f * s},
                                          {0.44f * s, 0.94f * s},
                                          {0.16f * s, 0.40f * s}};
  ImageCanvas picture(size, size, WithAlpha(kWhite, 0));
  picture.PaintShape([&](glm::vec2 p) { return PolygonDistance(p, outline); },
                     [&](glm::vec2 p) {
                       // Two facets split along the long diagonal, one lit and one in shade.
                       const glm::vec2 a = outline[0];
                       const glm::vec2 b = outline[2];
                       // The sign of this cross product tells the side of the line from a to b.
                       // The left corner gives a positive value and gets the grey facet, the right
                       // corner a negative one and stays white.
                       const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                       return side > 0 ? Rgba{0.78f, 0.80f, 0.86f, 1.0f} : kWhite;
                     });
  return picture;
}

ImageCanvas SparkPicture(int size) {
  return PaintField(size, size, [](glm::vec2 uv) {
    const glm::vec2 p = Centred(uv);
    const float glow = std::exp(-10.0f * glm::dot(p, p));
    // Each ray is thin across one axis and fades linearly to zero along the other. Glow and rays
    // add up to 3 at the centre, hence the clamp below.
    const float rays = std::exp(-40.0f * std::fabs(p.x)) * (1.0f - std::fabs(p.y)) +
                       std::exp(-40.0f * std::fabs(p.y)) * (1.0f - std::fabs(p.x));
    return WithAlpha(kWhite, std::clamp(glow + rays, 0.0f, 1.0f));
  });
}

ImageCanvas BubblePicture(int size) {
  return PaintField(size, size, [](glm::vec2 uv) {
    const glm::vec2 p = Centred(uv);
    const float r = glm::length(p);
    // A ring that peaks at r = 0.82 and has faded to about 0.001 at r = 1, so the picture's edge
    // does not cut it.
    const float rim = std::exp(-std::pow((r - 0.82f) / 0.07f, 2.0f));
    const float fill = 0.12f * (1.0f - SmoothStep(0.8f, 0.86f, r));
    const float shine =
        std::exp(-60.0f * glm::dot(p - glm::vec2(-0.35f, -0.35f), p - glm::vec2(-0.35f, -0.35f)));
    return WithAlpha(kWhite, std::clamp(rim + fill + shine, 0.0f, 1.0f));
  });
}

ImageCanvas SwirlPicture(int size) {
  return PaintField(size, size, [](glm::vec2 uv) {
    const glm::vec2 p = Centred(uv);
    // The floor keeps the logarithm below finite at the centre.
    const float r = std::max(glm::length(p), 1e-3f);
    const float angle = std::atan2(p.y, p.x);
    // The logarithm bends three arms into spirals. The factor on the angle must stay a whole
    // number, or the pattern would break where atan2 jumps from pi to -pi.
    const float arms = 0.5f + 0.5f * std::sin(3.0f * angle + 9.0f * std::log(r));
    const Rgba violet{0.45f, 0.15f, 0.85f, 1.0f};
    const Rgba teal{0.10f, 0.85f, 0.80f, 1.0f};
    Rgba color = Mix(violet, teal, SmoothStep(0.3f, 0.7f, arms));
    color = Mix(color, kWhite, std::exp(-30.0f * r * r));
    // A light rim where the face meets the side.
    return Mix(color, Rgba{0.95f, 0.9f, 1.0f, 1.0f}, SmoothStep(0.9f, 0.97f, r));
  });
}

ImageCanvas SpeedPicture(int size) {
  return PaintField(size, size, [](glm::vec2 uv) {
    const Rgba hot{1.0f, 0.42f, 0.08f, 1.0f};
    const Rgba bright{1.0f, 0.86f, 0.20f, 1.0f};
    // Four whole periods fit across u, so the left and right edges match; the v term slants the
    // stripes.
    const float stripe = SmoothStep(0.45f, 0.55f, Fract(4.0f * (uv.x + 0.6f * uv.y)));
    return Mix(Mix(bright, hot, uv.y), Shade(bright, 1.1f), 0.35f * stripe);
  });
}

ImageCanvas BonusPicture(int width, int height) {
  ImageCanvas picture = PaintField(width, height, [](glm::vec2 uv) {
    // Negative cosines are cut off before the even power, which would otherwise turn them into a
    // second highlight at v = 0.85.
    const float sheen = std::pow(std::max(0.0f, std::cos(kTwoPi * (uv.y - 0.35f))), 6.0f);
    return Mix(Rgba{1.0f, 0.62f, 0.10f, 1.0f}, Rgba{1.0f, 0.93f, 0.55f, 1.0f}, sheen);
  });
  // Stars in rows round the ball; fewer towards the poles where the picture is squeezed.
  const int rows = 4;
  for (int row = 0; row < rows; ++row) {
    const int count = row == 0 || row == rows - 1 ? 4 : 8;
    for (int i = 0; i < count; ++i) {
      // Even rows put their first star at x = 0, right on the seam. Odd rows shift by half a
      // spacing, so row 1 starts at 0.5 / 8 = 0.0625 of the width.
      const glm::vec2 centre((static_cast<float>(i) + 0.5f * static_cast<float>(row % 2)) /
                                 static_cast<float>(count) * static_cast<float>(width),
                             (static_cast<float>(row) + 0.5f) / rows * static_cast<float>(height));
      // A star on the seam is painted on both sides of it.
      for (const float shift : {-1.0f, 0.0f, 1.0f}) {
        const std::vector<glm::vec2> star =
            StarCorners(centre + glm::vec2(shift * static_cast<float>(width), 0.0f),
                        0.09f * static_cast<float>(height), 0.04f * static_cast<float>(height), 5);
        picture.PaintShape([&](glm::vec2 p) { return PolygonDistance(p, star); },
                           Rgba{1.0f, 1.0f, 0.92f, 1.0f});
      }
    }
  }
  return picture;
}

ImageCanvas RibbonPicture(const TailLook& look, int width, int height) {
  // TailIcon samples TailRibbon as well, so a change to that function shows in both pictures.
  return PaintField(width, height, [&](glm::vec2 uv) { return TailRibbon(look, uv); });
}

}  // namespace marivex::tools
