#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::tools {

// A colour with straight (not premultiplied) alpha, every channel from 0 to 1.
struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

constexpr Rgba kTransparent{0, 0, 0, 0};
constexpr Rgba kWhite{1, 1, 1, 1};

// "#rrggbb" or "#rrggbbaa". Anything else is refused with false.
bool ParseHexColor(std::string_view text, Rgba& color);
Rgba Mix(const Rgba& from, const Rgba& to, float t);
Rgba WithAlpha(Rgba color, float alpha);
// Scales the colour channels (not alpha); above 1 lightens, below darkens.
Rgba Shade(Rgba color, float factor);
// Rec. 709 luma of the colour channels.
float Luminance(const Rgba& color);

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) at the pixel
// centre is `distance`: a one-pixel ramp across the edge, which anti-aliases straight and gently
// curved edges.
float CoverageFromDistance(float distance);

// An RGBA picture of floats, row 0 at the top. Coordinates are pixels; the centre of pixel (x, y)
// is (x + 0.5, y + 0.5).
class ImageCanvas {
 public:
  using DistanceField = std::function<float(glm::vec2 point)>;
  using ColorField = std::function<Rgba(glm::vec2 point)>;

  ImageCanvas(int width, int height, Rgba fill = kTransparent);

  int width() const { return width_; }
  int height() const { return height_; }
  const Rgba& At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, const Rgba& color) { pixels_[Index(x, y)] = color; }

  // Paints `color` over pixel (x, y) with the given coverage (0 to 1), source over destination.
  void Blend(int x, int y, const Rgba& color, float coverage);
  // Paints a shape given by its signed distance field, coloured per pixel by `color`.
  void PaintShape(const DistanceField& distance, const ColorField& color);
  void PaintShape(const DistanceField& distance, const Rgba& color);
  // Paints another canvas of the same size over this one.
  void Composite(const ImageCanvas& over);
  // Box blur of all four channels (premultiplied while blurring), `radius` pixels, `passes`
  // times (three passes come close to a gaussian). Edges clamp.
  void Blur(int radius, int passes);
  // Multiplies every alpha by `factor`.
  void ScaleAlpha(float factor);
  // Sets every colour channel to `color` while keeping each pixel's alpha times color.a.
  void Tint(const Rgba& color);

  std::vector<std::uint8_t> ToRgba8() const;
  // Writes an 8-bit RGBA PNG; false (and an error line) when the file cannot be written.
  bool SavePng(const std::string& path) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  void BlurRows(int radius, bool horizontal);

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

}  // namespace marivex::tools
