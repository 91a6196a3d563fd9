/*
 * Draws the score at top left, the lives at top right and any hint centred below the middle,
 * placing and sizing them from the window's dimensions.
 */
#include "app/window/stand_in_overlay.h"

#include <algorithm>
#include <string>

#include "run/player_controller.h"
#include "run/world.h"

namespace marivex {
namespace {

// The size at which a line fits `room` pixels across, never above the size it would have.
float FittedSize(marivex::GlTextRenderer& text, std::string_view line, float size, float room) {
  const float width = text.Measure(line, size);
  return width > room ? size * room / width : size;
}

}  // namespace

void DrawOverlay(GlTextRenderer& text, Session& session, glm::ivec2 window) {
  const marivex::PlayerController& ball = session.host().world().player();
  const float width = static_cast<float>(window.x);
  const float height = static_cast<float>(window.y);
  // A window 960 high gives about 34.6; below 500 the floor of 18 takes over.
  const float size = std::max(18.0f, height * 0.036f);
  const glm::vec4 white(1.0f);
  text.DrawShadowed("Score " + std::to_string(ball.score), {size * 0.6f, size * 0.5f}, size, white);
  text.DrawShadowed(LivesText(ball.life), {width - size * 0.6f, size * 0.5f}, size, white,
                    marivex::TextAlign::Right);
  if (const char* hint = HintFor(session.director().phase(), session.director().CanRevive())) {
    text.DrawShadowed(hint, {width * 0.5f, height * 0.78f},
                      FittedSize(text, hint, size * 1.2f, width * 0.92f), white,
                      marivex::TextAlign::Center);
  }
}

}  // namespace marivex
