#pragma once

// The stand-in session's texts over the run (score, lives, the hint of the phase), drawn with
// the window's text renderer. Goes with app/stand_in_session.h when the screens arrive.

#include <glm/glm.hpp>

#include "app/stand_in_session.h"
#include "platform/sdl/gl_text_renderer.h"

namespace marivex {

void DrawOverlay(GlTextRenderer& text, Session& session, glm::ivec2 window);

}  // namespace marivex
