#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace marivex::tools {

// Triangles with per-vertex positions, normals and texture coordinates, gathered for writing as
// a Wavefront OBJ file. Texture coordinates are given as the loader hands them out: (0, 0) is the
// picture's top left. Positions are in the units of the node that shows the mesh.
class MeshBuilder {
 public:
  std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
  // Adds the triangle wound so that cross(b - a, c - a) points along the corners' normals, the
  // side that is drawn.
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Two triangles over the corners a, b, c, d in order around the quad.
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

  std::size_t vertexCount() const { return positions_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  // Writes v/vt/vn lines (vt with v up, as OBJ has it) and one "f" line per triangle; false (and
  // an error line) when the file cannot be written.
  bool WriteObj(const std::string& path, const std::string& comment) const;

 private:
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
};

// A sphere of `radius` around the origin: `segments` around the y axis, `rings` from the top pole
// to the bottom one; u runs once around (starting at -z), v from the top pole to the bottom.
void AddUvSphere(MeshBuilder& mesh, float radius, int segments, int rings);
// The same sphere with one normal per triangle, so every facet shows.
void AddFacetedSphere(MeshBuilder& mesh, float radius, int segments, int rings);
// A box of `size` centred on the origin whose edges and corners are rounded with `cornerRadius`
// (0 gives sharp edges), in `bandSteps` rows of triangles across each round. Each face carries
// the whole picture, upright when looked at from outside with +y up (the top and bottom faces
// with -z up).
void AddRoundedBox(MeshBuilder& mesh, glm::vec3 size, float cornerRadius, int bandSteps);
// A convex outline in the xy plane (counter-clockwise seen from -z), extruded from z = -depth/2
// to +depth/2. The front (-z) and back faces map the picture over `extent` (the outline's
// square bounds, the picture upright seen from -z); the sides stretch it along the outline.
void AddConvexPrism(MeshBuilder& mesh, const std::vector<glm::vec2>& outline, float depth,
                    glm::vec2 extentMin, glm::vec2 extentMax);
// A flat strip facing +y from the origin back along -z: `length` long, `startWidth` wide at the
// origin narrowing to `endWidth`; u across it, v from the origin (0) to the far end (1).
void AddRibbon(MeshBuilder& mesh, float length, float startWidth, float endWidth, int segments);
// A square facing -z at z = `z`, `size` on a side: the picture upright seen from -z.
void AddFrontQuad(MeshBuilder& mesh, float size, float z);

}  // namespace marivex::tools
