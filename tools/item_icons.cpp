/*
 * Draws the square shop icons of skins, tails and roads, with layout given as fractions of the
 * icon size. SkinIcon and TailIcon share PaintBall, which lays down a blurred shadow and then asks
 * BallPixel for the lit colour of each pixel. TailIcon works from back to front: ribbon,
 * particles, ball. The patterns come from SkinSurface, TailRibbon and RoadSurface, while this code
 * adds projection, light and outline.
 */
#include "tools/item_icons.h"

#include <cmath>
#include <string>

#include "tools/pattern_noise.h"
#include "tools/shape_distance.h"
#include "tools/surface_looks.h"

namespace marivex::tools {
namespace {

constexpr float kPi = 3.14159265f;

// The colour of a lit ball of `radius` pixels at `centre`, wearing `surface`, at pixel `p`, or
// clear outside it. The ball is turned a little so its pattern is seen from slightly above.
Rgba BallPixel(std::string_view skin, glm::vec2 p, glm::vec2 centre, float radius) {
  const glm::vec2 d = (p - centre) / radius;
  const float r2 = glm::dot(d, d);
  // Leaving here also keeps the square root below from getting a negative argument.
  if (r2 >= 1.0f) return kTransparent;
  // Rebuilds the point on a unit sphere facing the viewer: d = (0.6, 0) gives z = 0.8. y is
  // negated because canvas rows run downwards.
  const glm::vec3 normal(d.x, -d.y, std::sqrt(1.0f - r2));
  // Tilt towards the viewer by 20 degrees so the upper pole shows.
  const float tilt = 0.35f;
  // Only the pattern lookup uses the turned vector; lighting uses the unturned normal, so the
  // highlight stays put if the tilt changes. The ball's middle shows v = 0.39 rather than the
  // equator's 0.5.
  const glm::vec3 turned(normal.x, normal.y * std::cos(tilt) + normal.z * std::sin(tilt),
                         -normal.y * std::sin(tilt) + normal.z * std::cos(tilt));
  // Rounding can push turned.y slightly past 1, where acos gives no number, hence the clamp.
  const glm::vec2 uv(0.5f + std::atan2(turned.x, turned.z) / (2.0f * kPi),
                     std::acos(std::clamp(turned.y, -1.0f, 1.0f)) / kPi);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.6f, 0.65f));
  const float diffuse = std::max(0.0f, glm::dot(normal, light));
  const float specular =
      std::pow(std::max(0.0f, glm::dot(glm::reflect(-light, normal), glm::vec3(0, 0, 1))), 24.0f);
  // The unlit side keeps 0.35 of its colour; full light gives 1.10, which Shade caps at 1 per
  // channel.
  Rgba color = Shade(SkinSurface(skin, uv), 0.35f + 0.75f * diffuse);
  color = Mix(color, kWhite, 0.55f * specular);
  // Multiplying by the radius turns the distance back into pixels, the unit of the coverage ramp.
  // A point 0.25 pixels inside the edge gets alpha 0.75.
  return WithAlpha(color, CoverageFromDistance((std::sqrt(r2) - 1.0f) * radius));
}

void PaintBall(ImageCanvas& canvas, std::string_view skin, glm::vec2 centre, float radius) {
  const float s = static_cast<float>(canvas.width());
  // The shadow has its own canvas so that the blur does not smear what is already painted, such as
  // a tail's ribbon.
  ImageCanvas shadow(canvas.width(), canvas.height());
  const glm::vec2 shadowCentre = centre + glm::vec2(0.06f * s, 0.9f * radius);
  shadow.PaintShape(
      [&](glm::vec2 p) {
        // Dividing by the two factors squashes the circle into an ellipse: radius 100 gives
        // half-axes of 80 and 22. The distances are no longer exact pixels, but the blur hides
        // that.
        const glm::vec2 q = (p - shadowCentre) / glm::vec2(0.8f, 0.22f);
        return glm::length(q) - radius;
      },
      Rgba{0.05f, 0.07f, 0.15f, 0.35f});
  shadow.Blur(3, 3);
  canvas.Composite(shadow);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const Rgba ball = BallPixel(skin, p, centre, radius);
      // The ball's alpha is its coverage, so the colour goes in opaque; passing both would count
      // it twice and turn 0.5 into 0.25.
      if (ball.a > 0.0f) canvas.Blend(x, y, WithAlpha(ball, 1.0f), ball.a);
    }
  }
}

// Particles shed along the trail, drawn as small shapes in the tail's colours.
void PaintTailParticles(ImageCanvas& canvas, const TailLook& look, glm::vec2 from, glm::vec2 to) {
  if (look.particles == TailLook::Particles::None) return;
  const float s = static_cast<float>(canvas.width());
  for (int i = 0; i < 9; ++i) {
    // The nine particles sit from t = 0.15 to t = 0.87, clear of both ends of the trail.
    const float t = 0.15f + 0.09f * static_cast<float>(i);
    // Perpendicular to the trail. The two points must differ, as a zero vector cannot be
    // normalised.
    const glm::vec2 side(-(to - from).y, (to - from).x);
    const glm::vec2 at =
        from + (to - from) * t + glm::normalize(side) * (Hash01(i, 1, 5) - 0.5f) * 0.22f * s;
    const float size = (0.055f - 0.03f * t) * s;
    const Rgba color = Mix(look.head, look.end, t * 0.8f);
    const Rgba solid = WithAlpha(color, 1.0f);
    switch (look.particles) {
      case TailLook::Particles::Sparks: {
        const std::vector<glm::vec2> star = StarCorners(at, 1.6f * size, 0.4f * size, 4);
        canvas.PaintShape([&](glm::vec2 p) { return PolygonDistance(p, star); },
                          Mix(solid, Rgba{1.0f, 0.95f, 0.5f, 1.0f}, 0.6f));
        break;
      }
      case TailLook::Particles::Bubbles:
        // Taking the absolute distance to the circle and subtracting 0.12 * size leaves a ring
        // 0.24 * size thick instead of a disc.
        canvas.PaintShape(
            [&](glm::vec2 p) { return std::fabs(CircleDistance(p, at, size)) - 0.12f * size; },
            Rgba{0.25f, 0.65f, 0.95f, 0.95f});
        break;
      case TailLook::Particles::Flames:
        canvas.PaintShape(
            [&](glm::vec2 p) { return CircleDistance(p, at, 1.2f * size); },
            WithAlpha(Mix(Rgba{1.0f, 0.85f, 0.3f, 1}, Rgba{0.95f, 0.2f, 0.05f, 1}, t), 0.85f));
        break;
      case TailLook::Particles::Stars:
        canvas.PaintShape([&](glm::vec2 p) { return CircleDistance(p, at, 0.45f * size); },
                          Rgba{0.85f, 0.93f, 1.0f, 1.0f});
        break;
      case TailLook::Particles::None:
        break;
    }
  }
}

}  // namespace

ImageCanvas SkinIcon(std::string_view resName, int size) {
  ImageCanvas icon(size, size);
  const float s = static_cast<float>(size);
  PaintBall(icon, resName, {0.5f * s, 0.46f * s}, 0.36f * s);
  return icon;
}

ImageCanvas TailIcon(std::string_view resName, int size) {
  const TailLook look = LookOfTail(resName);
  const float s = static_cast<float>(size);
  const glm::vec2 ball(0.70f * s, 0.32f * s);
  const glm::vec2 end(0.10f * s, 0.88f * s);
  const float ballRadius = 0.17f * s;
  ImageCanvas icon(size, size);
  // The ribbon: a band from the ball to the end point, narrowing, coloured along its length.
  const glm::vec2 axis = end - ball;
  const float length = glm::length(axis);
  const glm::vec2 along = axis / length;
  const glm::vec2 across(-along.y, along.x);
  icon.PaintShape(
      [&](glm::vec2 p) {
        // t is 0 at the ball's centre and 1 at the end point; it goes beyond both for pixels past
        // the ribbon.
        const float t = glm::dot(p - ball, along) / length;
        const float width = ballRadius * (1.0f - 0.85f * std::clamp(t, 0.0f, 1.0f));
        // Positive before the start or past the end, so the maximum below cuts the band off square
        // at both.
        const float outside = std::max(-t * length, (t - 1.0f) * length);
        return std::max(std::fabs(glm::dot(p - ball, across)) - width, outside);
      },
      [&](glm::vec2 p) {
        const float t = std::clamp(glm::dot(p - ball, along) / length, 0.0f, 1.0f);
        // Dividing by the same narrowing width as the outline makes u span 0 to 1 at each t. Edge
        // pixels can fall slightly outside, so u is clamped before the lookup.
        const float u =
            0.5f + 0.5f * glm::dot(p - ball, across) / (ballRadius * (1.0f - 0.85f * t));
        const Rgba ribbon = TailRibbon(look, {std::clamp(u, 0.0f, 1.0f), t});
        // Ribbons meant to be faint still need to show on a shop card.
        return WithAlpha(ribbon, std::min(1.0f, 0.35f + 1.2f * ribbon.a));
      });
  PaintTailParticles(icon, look, ball, end);
  // Painted last so that it covers the start of the ribbon, and with a fixed skin so that tail
  // icons differ only in their tails.
  PaintBall(icon, "skin_default", ball, ballRadius);
  return icon;
}

ImageCanvas RoadIcon(std::string_view resName, int size) {
  const float s = static_cast<float>(size);
  const glm::vec2 frameCentre(0.5f * s, 0.5f * s);
  const glm::vec2 frameHalf(0.44f * s, 0.44f * s);
  ImageCanvas icon(size, size);
  // Perspective: the road's near edge spans the frame, its far edge a third of it.
  const float top = frameCentre.y - frameHalf.y;
  const float height = 2.0f * frameHalf.y;
  icon.PaintShape(
      [&](glm::vec2 p) { return RoundedBoxDistance(p, frameCentre, frameHalf, 0.12f * s); },
      [&](glm::vec2 p) {
        const float depth = std::clamp((p.y - top) / height, 0.0f, 1.0f);  // 0 far, 1 near
        const float scale = 0.30f + 0.70f * depth;
        // Runs from 0 to 1 over the road's width at this depth. At the far edge, scale 0.30 leaves
        // the road the middle 30 percent of the frame, with sky on both sides.
        const float across = 0.5f + (p.x - frameCentre.x) / (2.0f * frameHalf.x * scale);
        // Equal steps on the road grow towards the viewer.
        const float along = 0.6f / scale;
        const Rgba sky = Mix(Rgba{0.55f, 0.75f, 0.98f, 1}, Rgba{0.85f, 0.92f, 1.0f, 1}, depth);
        if (across < 0.0f || across > 1.0f) return Shade(sky, 0.9f + 0.1f * depth);
        // The coordinate along the road falls from 2.0 at the far edge to 0.6 at the near one, so
        // Fract repeats the texture.
        return Shade(RoadSurface(resName, {Fract(along), across}), 0.8f + 0.25f * depth);
      });
  return icon;
}

}  // namespace marivex::tools
