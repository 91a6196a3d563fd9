#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_winding.h"
#include "platform/gfx/texture.h"
#include "platform/sdl/gl_api.h"

namespace marivex {

// Vertex attribute slots shared by the mesh shader and the mesh vertex arrays.
enum MeshAttribute : GLuint {
  kAttributePosition = 0,
  kAttributeNormal = 1,
  kAttributeUv = 2,
  kAttributeModel = 3,  // four columns: 3 to 6
  kAttributeColor = 7,
  kAttributeSweep = 8,
};

// A mesh on the GPU: its vertex array also reads the per-instance attributes from the instance
// buffer, at an offset set before each draw.
struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
  Winding winding = Winding::Mixed;
};

// Meshes uploaded once per version. Entries follow the life of their mesh: a mesh that is gone
// frees its buffers at the next sweep, and a new mesh at a recycled address is uploaded afresh.
class GlMeshCache {
 public:
  explicit GlMeshCache(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {}
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const GpuMesh& Get(const MeshPtr& mesh);
  void SweepGone();
  int uploads() const { return uploads_; }  // since the cache was made
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> owner;
    GpuMesh gpu;
  };
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  void CreateVertexArray(GpuMesh& gpu);

  GLuint instanceBuffer_;
  std::unordered_map<const Mesh*, Entry> entries_;
  int uploads_ = 0;
};

// A picture on the GPU, and whether any of its pixels are see-through (drawn blended, after the
// opaque ones).
struct GpuTexture {
  GLuint id = 0;
  bool translucent = false;
};

// Pictures uploaded once each (they are immutable once loaded), with mipmaps so that the far road
// does not shimmer. A picture without pixels is drawn as plain white.
class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  const GpuTexture& Get(const TexturePtr& texture);
  GLuint white() const { return white_.id; }
  void SweepGone();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    GpuTexture gpu;
  };

  GpuTexture white_;
  std::unordered_map<const Texture*, Entry> entries_;
};

// Makes an RGBA texture from rows of pixels from the top, repeating, mipmapped.
GLuint CreateRgbaTexture(int width, int height, const std::uint8_t* rgba);
// A new texture, bound, with no pixels yet: `filter` both ways, clamped at its edges (an atlas,
// or a picture of the screen).
GLuint CreateClampedTexture(GLint filter);

// The next smaller mipmap level: each pixel the average of a 2 x 2 block (an odd last row or
// column is counted twice). Sizes stop at 1.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace marivex
