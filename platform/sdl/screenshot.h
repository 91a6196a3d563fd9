#pragma once

#include "platform/gfx/picture.h"

namespace marivex {

// What the current framebuffer holds, `width` x `height` pixels from the bottom-left, as a
// picture from the top, fully opaque.
Picture ReadFramebuffer(int width, int height);

}  // namespace marivex
