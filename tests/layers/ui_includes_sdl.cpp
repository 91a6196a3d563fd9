// Must not compile: the UI toolkit runs headless, so the window's headers are out of its reach.
#include "platform/sdl/gl_api.h"
