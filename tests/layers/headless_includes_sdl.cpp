// Must not compile: what builds without the window (here the programs' shared code) cannot reach
// the window's platform.
#include "platform/sdl/sdl_window.h"
