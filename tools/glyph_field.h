#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::tools {

// The signed distance field of one character of a TrueType font, placed so that the
// character's ink is centred on a point of a canvas. Distances are canvas pixels, negative inside.
class GlyphField {
 public:
  // Reads the font file; false (and an error line) when it cannot be read or parsed.
  bool LoadFont(const std::string& path);
  // Builds the field of `codepoint` with its ink `inkHeight` pixels tall (measured on
  // `referenceCodepoint`, so that all digits share one size) and centred on `centre`.
  // `reach` is how far outside the ink (pixels) distances stay exact.
  bool Build(int codepoint, int referenceCodepoint, float inkHeight, glm::vec2 centre, float reach);

  // Distance at a canvas point, bilinear between field samples; far away it saturates at `reach`.
  float DistanceAt(glm::vec2 point) const;

 private:
  float Sample(int column, int row) const;

  std::vector<unsigned char> fontBytes_;
  std::vector<float> field_;  // pixels, negative inside
  int fieldWidth_ = 0;
  int fieldHeight_ = 0;
  glm::vec2 fieldOrigin_{0.0f};  // canvas position of the centre of field sample (0, 0)
  float reach_ = 0;              // pixels
};

}  // namespace marivex::tools
