#pragma once

#include <glm/glm.hpp>

namespace marivex {

class Camera;

// Where a world point appears on the screen: pixels from the lower-left corner (x right, y up)
// and the distance in front of the camera in z (negative: behind it).
glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec3 world, glm::vec2 screenPixels);

}  // namespace marivex
