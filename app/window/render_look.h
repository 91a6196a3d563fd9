#pragma once

#include "platform/sdl/gl_render_backend.h"
#include "run/run_tuning.h"

namespace marivex {

// The run scene's light, fog and picture properties, as its content gives them, for the window's
// renderer.
inline void ApplyRenderLook(const RenderLook& look, RenderSettings& settings) {
  settings.horizonColor = look.horizonColor;
  settings.towardLight = look.towardLight;
  settings.lightColor = look.lightColor;
  settings.ambientColor = look.ambientColor;
  settings.fogStart = look.fogStart;
  settings.fogEnd = look.fogEnd;
  settings.pictureProperties = look.pictureProperties;
}

}  // namespace marivex
