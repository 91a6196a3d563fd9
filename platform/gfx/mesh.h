#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace marivex {

// Axis-aligned bounds in the mesh's local space (world units).
struct MeshBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 halfExtents() const { return (max - min) * 0.5f; }
};

// Triangles with per-vertex positions, normals and texture coordinates. The version grows with
// every accepted change so a renderer knows when to upload the mesh again.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Takes the buffers over. Normals and uvs are either empty or one per position; indices come in
  // threes and stay below the vertex count. A mesh that breaks these rules is refused (logged, the
  // mesh keeps what it had) and false is returned.
  bool Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
           std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices);
  // Copies the buffers into the ones the mesh already has, so a mesh rebuilt again and again (a
  // road section) reuses its memory. Same rules as Set.
  bool Assign(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
              std::span<const glm::vec2> uvs, std::span<const std::uint32_t> indices);
  void Clear();

  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t vertexCount() const { return positions_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  std::uint64_t version() const { return version_; }
  const MeshBounds& bounds() const { return bounds_; }

  // Checks buffers against the rules of Set; returns an empty text when they are sound, else why.
  static std::string Validate(std::span<const glm::vec3> positions,
                              std::span<const glm::vec3> normals, std::span<const glm::vec2> uvs,
                              std::span<const std::uint32_t> indices);

 private:
  void Changed();

  std::string name_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
  MeshBounds bounds_;
  std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace marivex
