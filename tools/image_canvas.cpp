/*
 * Implements a floating-point canvas and its colour helpers. Shapes arrive as signed distances,
 * become coverage and pass through Blend, so later paint lies over earlier paint. Values are
 * rounded to bytes only on export, when SavePng calls ToRgba8. Pixels hold straight alpha between
 * calls; Blur premultiplies them for its own work and converts back before it returns.
 */
#include "tools/image_canvas.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image_write.h>

#include "platform/core/hex_color.h"
#include "platform/core/log.h"

namespace marivex::tools {
namespace {

std::uint8_t ToByte(float channel) {
  // Clamping comes first because a value above 255 would wrap round in a byte.
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool ParseHexColor(std::string_view text, Rgba& color) {
  glm::vec4 parsed;
  // The qualifier is needed: the plain name would find this function instead of the one in the
  // enclosing namespace. On refusal color keeps its old value.
  if (!marivex::ParseHexColor(text, parsed)) return false;
  color = {parsed.r, parsed.g, parsed.b, parsed.a};
  return true;
}

Rgba Mix(const Rgba& from, const Rgba& to, float t) {
  // t is not clamped, so values outside 0 to 1 extrapolate past the two colours.
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Rgba WithAlpha(Rgba color, float alpha) {
  color.a = alpha;
  return color;
}

Rgba Shade(Rgba color, float factor) {
  color.r = std::clamp(color.r * factor, 0.0f, 1.0f);
  color.g = std::clamp(color.g * factor, 0.0f, 1.0f);
  color.b = std::clamp(color.b * factor, 0.0f, 1.0f);
  return color;
}

float Luminance(const Rgba& color) {
  return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
}

float CoverageFromDistance(float distance) {
  // Distance 0 gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

ImageCanvas::ImageCanvas(int width, int height, Rgba fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void ImageCanvas::Blend(int x, int y, const Rgba& color, float coverage) {
  // Callers may paint past the border without clipping; At and Set have no such check.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float source = std::clamp(color.a * coverage, 0.0f, 1.0f);
  if (source <= 0) return;
  Rgba& target = pixels_[Index(x, y)];
  // Source 0.5 over a target alpha of 0.5 keeps 0.25, for a total of 0.75. Over a clear pixel
  // nothing is kept, so its hidden colour cannot tint the result.
  const float kept = target.a * (1.0f - source);
  const float alpha = source + kept;
  if (alpha <= 0) return;
  target.r = (color.r * source + target.r * kept) / alpha;
  target.g = (color.g * source + target.g * kept) / alpha;
  target.b = (color.b * source + target.b * kept) / alpha;
  target.a = alpha;
}

void ImageCanvas::PaintShape(const DistanceField& distance, const ColorField& color) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float coverage = CoverageFromDistance(distance(centre));
      // The colour function runs only for covered pixels, so it need not handle points far outside
      // the shape.
      if (coverage > 0) Blend(x, y, color(centre), coverage);
    }
  }
}

void ImageCanvas::PaintShape(const DistanceField& distance, const Rgba& color) {
  PaintShape(distance, [&color](glm::vec2) { return color; });
}

void ImageCanvas::Composite(const ImageCanvas& over) {
  const int width = std::min(width_, over.width_);
  const int height = std::min(height_, over.height_);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Blend(x, y, over.At(x, y), 1.0f);
  }
}

void ImageCanvas::BlurRows(int radius, bool horizontal) {
  const int lines = horizontal ? height_ : width_;
  const int length = horizontal ? width_ : height_;
  // Averages are collected here first, since writing in place would feed blurred pixels into their
  // neighbours' sums.
  std::vector<Rgba> line(static_cast<std::size_t>(length));
  const float weight = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> Rgba& {
      // Repeating the border pixel keeps 2 * radius + 1 samples in each sum, so the fixed weight
      // stays right at the edges.
      const int clamped = std::clamp(i, 0, length - 1);
      return horizontal ? pixels_[Index(clamped, l)] : pixels_[Index(l, clamped)];
    };
    for (int i = 0; i < length; ++i) {
      Rgba sum;
      for (int k = -radius; k <= radius; ++k) {
        const Rgba& p = at(i + k);
        sum.r += p.r;
        sum.g += p.g;
        sum.b += p.b;
        sum.a += p.a;
      }
      line[static_cast<std::size_t>(i)] = {sum.r * weight, sum.g * weight, sum.b * weight,
                                           sum.a * weight};
    }
    for (int i = 0; i < length; ++i) at(i) = line[static_cast<std::size_t>(i)];
  }
}

void ImageCanvas::Blur(int radius, int passes) {
  if (radius <= 0) return;
  // Weighting by alpha keeps hidden colours out of the averages: opaque white next to clear black
  // averages to 0.5 in colour and alpha, which divides back to white.
  for (Rgba& p : pixels_) {
    p.r *= p.a;
    p.g *= p.a;
    p.b *= p.a;
  }
  for (int pass = 0; pass < passes; ++pass) {
    // Rows then columns equal a square box at less cost: radius 3 reads 7 + 7 pixels instead of
    // 49.
    BlurRows(radius, true);
    BlurRows(radius, false);
  }
  for (Rgba& p : pixels_) {
    if (p.a > 1e-6f) {
      p.r /= p.a;
      p.g /= p.a;
      p.b /= p.a;
    } else {
      // Too little alpha is left to recover a colour, so the pixel turns clear black and loses any
      // fill colour it had.
      p = kTransparent;
    }
  }
}

void ImageCanvas::ScaleAlpha(float factor) {
  for (Rgba& p : pixels_) p.a = std::clamp(p.a * factor, 0.0f, 1.0f);
}

void ImageCanvas::Tint(const Rgba& color) {
  for (Rgba& p : pixels_) p = {color.r, color.g, color.b, p.a * color.a};
}

std::vector<std::uint8_t> ImageCanvas::ToRgba8() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pixels_.size() * 4);
  for (const Rgba& p : pixels_) {
    // Clear pixels keep their colour: filtering across an edge then blends towards the edge's
    // own colour instead of a dark fringe.
    bytes.push_back(ToByte(p.r));
    bytes.push_back(ToByte(p.g));
    bytes.push_back(ToByte(p.b));
    bytes.push_back(ToByte(p.a));
  }
  return bytes;
}

bool ImageCanvas::SavePng(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = ToRgba8();
  if (stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) == 0) {
    log::Error("cannot write picture " + path);
    return false;
  }
  return true;
}

}  // namespace marivex::tools
