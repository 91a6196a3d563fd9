/*
 * Reads a Wavefront OBJ file through tinyobjloader into one indexed triangle mesh. OBJ numbers
 * positions, uvs and normals separately, while the mesh has a single index per corner, so
 * MeshBuffers makes a vertex for each distinct combination. AddShapes feeds it the corners of all
 * shapes in turn, so they end up in one mesh and share equal vertices.
 */
#include <tiny_obj_loader.h>

#include <map>
#include <tuple>

#include "platform/files/resource_files.h"

namespace marivex {
namespace {

// The buffers of a mesh being read, one vertex per distinct position/uv/normal triple.
class MeshBuffers {
 public:
  // Only a reference is kept, so the attributes must outlive this object; in ReadObjMesh the
  // reader that owns them is declared earlier and destroyed later.
  explicit MeshBuffers(const tinyobj::attrib_t& attributes) : attributes_(attributes) {}

  // False when the corner names an element the file does not have.
  bool AddCorner(const tinyobj::index_t& corner) {
    const Key key{corner.vertex_index, corner.texcoord_index, corner.normal_index};
    // A quad of two triangles has 6 corners but, with matching uvs and normals, 4 triples: it
    // gives 4 vertices and the indices 0 1 2 0 2 3.
    if (const auto it = vertexOf_.find(key); it != vertexOf_.end()) {
      indices.push_back(it->second);
      return true;
    }
    if (!InRange(corner.vertex_index, attributes_.vertices, 3) ||
        !InRange(corner.texcoord_index, attributes_.texcoords, 2) ||
        !InRange(corner.normal_index, attributes_.normals, 3)) {
      return false;
    }
    const auto vertex = static_cast<std::uint32_t>(positions.size());
    positions.push_back(Vec3(attributes_.vertices, corner.vertex_index));
    // A negative index means the corner has no uv, and nothing is added for it; normals work the
    // same way.
    if (corner.texcoord_index >= 0) {
      const auto at = static_cast<std::size_t>(corner.texcoord_index) * 2;
      // A v of 0.25 measured from the bottom becomes 0.75 from the top.
      uvs.emplace_back(attributes_.texcoords[at], 1.0f - attributes_.texcoords[at + 1]);
    }
    if (corner.normal_index >= 0) normals.push_back(Vec3(attributes_.normals, corner.normal_index));
    vertexOf_.emplace(key, vertex);
    indices.push_back(vertex);
    return true;
  }

  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

 private:
  using Key = std::tuple<int, int, int>;

  static bool InRange(int index, const std::vector<float>& values, std::size_t width) {
    // With 12 floats of width 3, index 3 needs 3 * 3 + 3 = 12 and passes, while index 4 needs 15
    // and fails.
    return index < 0 || static_cast<std::size_t>(index) * width + width <= values.size();
  }
  static glm::vec3 Vec3(const std::vector<float>& values, int index) {
    const auto at = static_cast<std::size_t>(index) * 3;
    return {values[at], values[at + 1], values[at + 2]};
  }

  const tinyobj::attrib_t& attributes_;
  std::map<Key, std::uint32_t> vertexOf_;
};

bool AddShapes(const std::vector<tinyobj::shape_t>& shapes, MeshBuffers& buffers,
               std::string& error) {
  for (const tinyobj::shape_t& shape : shapes) {
    for (const unsigned char corners : shape.mesh.num_face_vertices) {
      // The index list is flat and taken three at a time, so a face of another size would shift
      // every triangle after it.
      if (corners != 3) {
        error = "a face could not be made into triangles";
        return false;
      }
    }
    for (const tinyobj::index_t& corner : shape.mesh.indices) {
      if (!buffers.AddCorner(corner)) {
        error = "a face names a vertex, uv or normal the file does not have";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

MeshPtr ReadObjMesh(const std::filesystem::path& file, std::string name, std::string& error) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(file.string(), config)) {
    error = "not a Wavefront OBJ file: " + reader.Error();
    return nullptr;
  }
  MeshBuffers buffers(reader.GetAttrib());
  if (!AddShapes(reader.GetShapes(), buffers, error)) return nullptr;
  // A file with vertices but no faces can parse without error and still end up here.
  if (buffers.indices.empty()) {
    error = "has no triangles";
    return nullptr;
  }
  // Must run before Set, which is given the buffers by std::move. An empty text means they passed.
  error = Mesh::Validate(buffers.positions, buffers.normals, buffers.uvs, buffers.indices);
  if (!error.empty()) return nullptr;
  auto mesh = std::make_shared<Mesh>(std::move(name));
  mesh->Set(std::move(buffers.positions), std::move(buffers.normals), std::move(buffers.uvs),
            std::move(buffers.indices));
  return mesh;
}

}  // namespace marivex
