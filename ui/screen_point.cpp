/*
 * Takes a world point through the view and projection matrices to pixels, with its depth taken
 * from eye space.
 */
#include "ui/screen_point.h"

#include "platform/gfx/camera.h"

namespace marivex {

glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec3 world, glm::vec2 screenPixels) {
  const float aspect = screenPixels.y > 0 ? screenPixels.x / screenPixels.y : 1.0f;
  const glm::vec4 eye = camera.ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = camera.ProjectionMatrix(aspect) * eye;
  // Avoids a division by zero by answering the screen's centre.
  if (clip.w == 0.0f) return glm::vec3(screenPixels * 0.5f, 0.0f);
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // On a screen 1000 pixels wide, ndc.x of 0.5 gives 750. The eye looks along negative z, hence
  // the sign.
  return glm::vec3((ndc.x * 0.5f + 0.5f) * screenPixels.x, (ndc.y * 0.5f + 0.5f) * screenPixels.y,
                   -eye.z);
}

}  // namespace marivex
