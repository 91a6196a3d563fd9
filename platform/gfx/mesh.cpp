/*
 * Keeps a mesh's four buffers consistent. Set and Assign both run Validate before touching a
 * member, so a refused call changes nothing. Once the new data is in, by move in Set and by copy
 * in Assign, they call Changed, as Clear does, to bring the bounds and the version in line.
 */
#include "platform/gfx/mesh.h"

#include <limits>

#include "platform/core/log.h"

namespace marivex {

namespace {

MeshBounds ComputeBounds(const std::vector<glm::vec3>& positions) {
  if (positions.empty()) return {};
  // Starts from a real vertex, not from zero: x values 5 and 9 give 5 to 9, where a zero start
  // would give 0 to 9.
  MeshBounds bounds{positions.front(), positions.front()};
  for (const glm::vec3& position : positions) {
    bounds.min = glm::min(bounds.min, position);
    bounds.max = glm::max(bounds.max, position);
  }
  return bounds;
}

template <class T>
void CopyInto(std::vector<T>& into, std::span<const T> from) {
  // Reuses the capacity when it is large enough. The source must not view the destination vector
  // itself.
  into.assign(from.begin(), from.end());
}

}  // namespace

std::string Mesh::Validate(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                           std::span<const glm::vec2> uvs, std::span<const std::uint32_t> indices) {
  if (positions.size() > std::numeric_limits<std::uint32_t>::max()) return "too many vertices";
  if (!normals.empty() && normals.size() != positions.size()) {
    return "normals do not match the vertices";
  }
  if (!uvs.empty() && uvs.size() != positions.size()) return "uvs do not match the vertices";
  // An empty index list passes too.
  if (indices.size() % 3 != 0) return "indices do not come in threes";
  for (const std::uint32_t index : indices) {
    // With 4 vertices, index 3 passes and 4 is refused.
    if (index >= positions.size()) return "an index points past the vertices";
  }
  return {};
}

bool Mesh::Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
               std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices) {
  const std::string fault = Validate(positions, normals, uvs, indices);
  if (!fault.empty()) {
    log::Error("Mesh \"" + name_ + "\" refused: " + fault);
    return false;
  }
  positions_ = std::move(positions);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  indices_ = std::move(indices);
  Changed();
  return true;
}

bool Mesh::Assign(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                  std::span<const glm::vec2> uvs, std::span<const std::uint32_t> indices) {
  const std::string fault = Validate(positions, normals, uvs, indices);
  if (!fault.empty()) {
    log::Error("Mesh \"" + name_ + "\" refused: " + fault);
    return false;
  }
  CopyInto(positions_, positions);
  CopyInto(normals_, normals);
  CopyInto(uvs_, uvs);
  CopyInto(indices_, indices);
  Changed();
  return true;
}

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  uvs_.clear();
  // Clearing a vector keeps its capacity for the next Assign.
  indices_.clear();
  Changed();
}

void Mesh::Changed() {
  bounds_ = ComputeBounds(positions_);
  ++version_;
}

}  // namespace marivex
