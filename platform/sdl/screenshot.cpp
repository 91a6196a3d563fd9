/*
 * Reads pixels back from GL into a tightly packed buffer, then forces the alpha and flips the
 * rows, since GL returns the bottom row first.
 */
#include "platform/sdl/screenshot.h"

#include <algorithm>

#include "platform/sdl/gl_api.h"

namespace marivex {

Picture ReadFramebuffer(int width, int height) {
  Picture picture;
  // Negative sizes count as 0, and an empty picture returns without a read.
  picture.width = std::max(width, 0);
  picture.height = std::max(height, 0);
  picture.rgba.resize(static_cast<std::size_t>(picture.width) *
                      static_cast<std::size_t>(picture.height) * 4);
  if (picture.rgba.empty()) return picture;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  FlipRows(picture);
  return picture;
}

}  // namespace marivex
