#pragma once

#include "app/marivex_options.h"

namespace marivex {

// The game in its window (SDL2, OpenGL, SDL_mixer) until it is closed, the script quits or the
// frames are played. Exit status 1 when no window can be had, 2 on bad content or a screenshot
// that could not be written. A build without the window says so and gives 1.
int RunWindow(const MarivexOptions& options);

}  // namespace marivex
