#include "platform/gfx/mesh_winding.h"

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace marivex {
namespace {

constexpr float kClearlyFacing = 0.1f;  // cosine between a triangle and its vertex normals
constexpr float kSliver = 1e-3f;        // sine of a triangle's angle below which it is a line

}  // namespace

// In the game's axes a triangle a, b, c faces the way of (b - a) x (c - a) when it is meant to be
// seen turning clockwise (the left-handed convention of its content).
Winding WindingOf(const Mesh& mesh) {
  if (mesh.normals().empty()) return Winding::Mixed;
  const std::vector<glm::vec3>& p = mesh.positions();
  const std::vector<glm::vec3>& n = mesh.normals();
  const std::vector<std::uint32_t>& index = mesh.indices();
  bool clockwise = false, counterClockwise = false;
  for (std::size_t i = 0; i + 2 < index.size(); i += 3) {
    const std::uint32_t a = index[i], b = index[i + 1], c = index[i + 2];
    const glm::vec3 first = p[b] - p[a];
    const glm::vec3 second = p[c] - p[a];
    const glm::vec3 face = glm::cross(first, second);
    const glm::vec3 normal = n[a] + n[b] + n[c];
    // Slivers (a sphere's pole, where rounding decides the turn) and triangles seen edge-on
    // from their normals say nothing either way.
    const float faceLength = glm::length(face);
    if (faceLength <= kSliver * glm::length(first) * glm::length(second)) continue;
    const float normalLength = glm::length(normal);
    if (normalLength <= 0.0f) continue;
    const float facing = glm::dot(face, normal) / (faceLength * normalLength);
    if (facing > kClearlyFacing) clockwise = true;
    if (facing < -kClearlyFacing) counterClockwise = true;
  }
  if (clockwise == counterClockwise) return Winding::Mixed;
  return clockwise ? Winding::Clockwise : Winding::CounterClockwise;
}

}  // namespace marivex
