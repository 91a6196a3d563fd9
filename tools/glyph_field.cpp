/*
 * Uses stb_truetype to turn one character into a grid of signed distances that can be sampled at
 * any canvas point. LoadFont has to succeed before Build, and Build before DistanceAt has a shape
 * to measure. One loaded font serves many Build calls, each successful one replacing the previous
 * field.
 */
#include "tools/glyph_field.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "platform/core/log.h"

namespace marivex::tools {
namespace {

// On the 0..255 scale of the font library's fields: the edge value and the step per pixel.
constexpr unsigned char kEdgeValue = 128;

}  // namespace

bool GlyphField::LoadFont(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  fontBytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (fontBytes_.empty()) {
    log::Error("cannot read font " + path);
    return false;
  }
  // This font info only validates the bytes. Build sets up its own from fontBytes_, which
  // therefore has to stay loaded.
  stbtt_fontinfo font;
  if (stbtt_InitFont(&font, fontBytes_.data(), stbtt_GetFontOffsetForIndex(fontBytes_.data(), 0)) ==
      0) {
    log::Error("not a TrueType font: " + path);
    return false;
  }
  return true;
}

bool GlyphField::Build(int codepoint, int referenceCodepoint, float inkHeight, glm::vec2 centre,
                       float reach) {
  stbtt_fontinfo font;
  if (fontBytes_.empty() || stbtt_InitFont(&font, fontBytes_.data(), 0) == 0) return false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (stbtt_GetCodepointBox(&font, referenceCodepoint, &x0, &y0, &x1, &y1) == 0) return false;
  // The reference character alone sets the scale: a box 1400 units tall with 82 pixels of ink
  // gives about 0.059 pixels per unit for whichever character is drawn.
  const float scale = inkHeight / static_cast<float>(y1 - y0);
  // Overwrites the reference box with the drawn character's own, which the centring below needs.
  if (stbtt_GetCodepointBox(&font, codepoint, &x0, &y0, &x1, &y1) == 0) return false;

  // A reach of 8 gives a padding of 9 and 128 / 9 = 14.2 steps per pixel, so the byte values run
  // out only beyond the reach.
  const int padding = static_cast<int>(std::ceil(reach)) + 1;
  const float stepPerPixel = static_cast<float>(kEdgeValue) / static_cast<float>(padding);
  int width = 0, height = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, codepoint, padding, kEdgeValue,
                                             stepPerPixel, &width, &height, &xoff, &yoff);
  if (sdf == nullptr) return false;
  fieldWidth_ = width;
  fieldHeight_ = height;
  field_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < field_.size(); ++i) {
    // The library's values grow towards the inside, so the subtraction flips the sign: 128 becomes
    // 0, 0 becomes 9 pixels outside and 255 about 8.9 inside, where deeper points saturate.
    field_[i] = (static_cast<float>(kEdgeValue) - static_cast<float>(sdf[i])) / stepPerPixel;
  }
  stbtt_FreeSDF(sdf, nullptr);

  // Font units grow upwards, canvas pixels downwards.
  const glm::vec2 inkCentre(0.5f * static_cast<float>(x0 + x1) * scale,
                            -0.5f * static_cast<float>(y0 + y1) * scale);
  const glm::vec2 glyphOrigin = centre - inkCentre;
  // The library's offsets lead from the glyph origin to the bitmap's corner; the half pixel moves
  // on to the centre of the first sample.
  fieldOrigin_ =
      glyphOrigin + glm::vec2(static_cast<float>(xoff), static_cast<float>(yoff)) + glm::vec2(0.5f);
  reach_ = reach;
  return true;
}

float GlyphField::Sample(int column, int row) const {
  if (column < 0 || row < 0 || column >= fieldWidth_ || row >= fieldHeight_) return reach_;
  return field_[static_cast<std::size_t>(row) * static_cast<std::size_t>(fieldWidth_) +
                static_cast<std::size_t>(column)];
}

float GlyphField::DistanceAt(glm::vec2 point) const {
  const glm::vec2 local = point - fieldOrigin_;
  // Floor, unlike a cast, also works left of the field: -0.3 gives column -1 and fraction 0.7.
  const float column = std::floor(local.x);
  const float row = std::floor(local.y);
  const float fx = local.x - column;
  const float fy = local.y - row;
  const int c = static_cast<int>(column);
  const int r = static_cast<int>(row);
  const float top = Sample(c, r) * (1 - fx) + Sample(c + 1, r) * fx;
  const float bottom = Sample(c, r + 1) * (1 - fx) + Sample(c + 1, r + 1) * fx;
  // Padding samples can exceed the reach, so the cap makes them agree with what Sample returns off
  // the grid.
  return std::min(top * (1 - fy) + bottom * fy, reach_);
}

}  // namespace marivex::tools
