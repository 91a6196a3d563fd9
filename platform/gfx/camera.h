#pragma once

#include <glm/glm.hpp>

#include "platform/scene/node.h"

namespace marivex {

// A camera looking along its node's forward (+z) with its node's up. Made with node.Add<Camera>().
class Camera {
 public:
  explicit Camera(Node& node) : node_(&node) {}

  Node& node() const { return *node_; }
  float fieldOfViewDegrees = 60.0f;  // vertical
  float nearClip = 0.3f;             // world units
  float farClip = 2000.0f;           // world units

  // World to eye space in OpenGL's convention (looking down -z). The game's axes (right +x, up +y,
  // forward +z) are left-handed, so this flips z, which also reverses the triangles' winding.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspectWidthOverHeight) const;

 private:
  Node* node_;
};

}  // namespace marivex
