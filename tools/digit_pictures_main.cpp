// Draws the ten digit pictures shown on number obstacles and on the ball: a white digit with a
// dark rim and a soft drop shadow on a clear background, one PNG per digit under
// <out>/Texture/Number/.

#include <algorithm>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/core/log.h"
#include "tools/glyph_field.h"
#include "tools/image_canvas.h"

namespace marivex::tools {
namespace {

constexpr int kPictureSize = 128;    // pixels, square
constexpr float kInkHeight = 82.0f;  // pixels, height of a digit's ink
constexpr float kRimWidth = 6.0f;    // pixels of dark rim around the white ink
constexpr float kShadowDrop = 5.0f;  // pixels the shadow falls below the digit
constexpr int kShadowBlur = 3;       // pixels of box blur, three passes
constexpr float kShadowOpacity = 0.55f;

const Rgba kRim{0.09f, 0.10f, 0.20f, 1.0f};
const Rgba kFillTop{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kFillBottom{0.86f, 0.90f, 0.97f, 1.0f};

ImageCanvas DrawDigit(const GlyphField& glyph) {
  ImageCanvas shadow(kPictureSize, kPictureSize, WithAlpha(kRim, 0));
  shadow.PaintShape(
      [&](glm::vec2 p) { return glyph.DistanceAt(p - glm::vec2(0, kShadowDrop)) - kRimWidth; },
      kRim);
  shadow.Blur(kShadowBlur, 3);
  shadow.ScaleAlpha(kShadowOpacity);

  ImageCanvas picture(kPictureSize, kPictureSize, WithAlpha(kRim, 0));
  picture.Composite(shadow);
  picture.PaintShape([&](glm::vec2 p) { return glyph.DistanceAt(p) - kRimWidth; }, kRim);
  const float top = 0.5f * (kPictureSize - kInkHeight);
  picture.PaintShape([&](glm::vec2 p) { return glyph.DistanceAt(p); },
                     [&](glm::vec2 p) {
                       const float t = std::clamp((p.y - top) / kInkHeight, 0.0f, 1.0f);
                       return Mix(kFillTop, kFillBottom, t * t);
                     });
  return picture;
}

bool WriteDigits(const std::string& fontPath, const std::filesystem::path& outRoot) {
  GlyphField glyph;
  if (!glyph.LoadFont(fontPath)) return false;
  const std::filesystem::path folder = outRoot / "Texture" / "Number";
  std::filesystem::create_directories(folder);
  const glm::vec2 centre(0.5f * kPictureSize, 0.5f * kPictureSize - 0.5f * kShadowDrop);
  for (int digit = 0; digit <= 9; ++digit) {
    if (!glyph.Build('0' + digit, '8', kInkHeight, centre, kRimWidth + 2.0f)) {
      log::Error("the font has no digit " + std::to_string(digit));
      return false;
    }
    if (!DrawDigit(glyph).SavePng((folder / (std::to_string(digit) + ".png")).string())) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace marivex::tools

int main(int argc, char** argv) {
  CLI::App app{"Draws the digit pictures of obstacles and the ball"};
  std::string font;
  std::string out;
  app.add_option("--font", font, "TrueType font to draw the digits with")->required();
  app.add_option("--out", out, "root folder of the generated resources")->required();
  CLI11_PARSE(app, argc, argv);
  return marivex::tools::WriteDigits(font, out) ? 0 : 1;
}
