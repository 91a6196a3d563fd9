/*
 * Reads a colour as pairs of hex digits, gathered in a local so that a bad digit halfway changes
 * nothing for the caller.
 */
#include "platform/core/hex_color.h"

namespace marivex {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  glm::vec4 parsed(0.0f, 0.0f, 0.0f, 1.0f);
  for (std::size_t i = 1; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    // Text positions 1, 3, 5 and 7 map to channels 0 to 3; "80" becomes 128 / 255, about 0.502.
    parsed[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  color = parsed;
  return true;
}

}  // namespace marivex
