/*
 * Derives the view matrix from the node's pose and the projection from the lens fields.
 */
#include "platform/gfx/camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace marivex {

glm::mat4 Camera::ViewMatrix() const {
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), node_->position()) * glm::mat4_cast(node_->rotation());
  // Applied after the inverse: a point 5 units ahead goes from z = 5 to z = -5.
  const glm::mat4 flipDepth = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  return flipDepth * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspectWidthOverHeight) const {
  // A zero or negative aspect, as from an empty window, becomes 1.
  const float aspect = aspectWidthOverHeight > 0.0f ? aspectWidthOverHeight : 1.0f;
  return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearClip, farClip);
}

}  // namespace marivex
