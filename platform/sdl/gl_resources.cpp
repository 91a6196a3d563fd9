#include "platform/sdl/gl_resources.h"

#include <algorithm>
#include <vector>

namespace marivex {

namespace {

constexpr std::uint8_t kOpaqueAlpha = 250;  // of 255: fainter pixels count as see-through

// Alpha is the fourth byte of a pixel, so the scan reads bytes 3, 7, 11 and so on. One pixel with
// alpha 249 or less is enough; 250 still counts as opaque.
bool HasSeeThroughPixels(const Texture& texture) {
  for (std::size_t i = 3; i < texture.rgba.size(); i += 4) {
    if (texture.rgba[i] < kOpaqueAlpha) return true;
  }
  return false;
}

template <class Map, class Release>
void EraseGone(Map& entries, const Release& release) {
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.owner.expired()) {
      release(it->second.gpu);
      // The GL objects are released first because erasing drops the only record of their names.
      // erase returns the following entry, so this branch must not advance the iterator as well.
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

void ReleaseMesh(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vertexArray);
  glDeleteBuffers(1, &gpu.vertexBuffer);
  glDeleteBuffers(1, &gpu.indexBuffer);
  // Zeroed names mark the entry as holding nothing.
  gpu = {};
}

void ReleaseTexture(GpuTexture& gpu) {
  glDeleteTextures(1, &gpu.id);
  gpu = {};
}

}  // namespace

GLuint CreateClampedTexture(GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Leaves the new texture bound to GL_TEXTURE_2D. Both sizes must be at least 1 and `rgba` must
// hold width * height * 4 bytes. A 5 x 2 picture gives levels of 5 x 2, 2 x 1 and 1 x 1, so three
// levels with 2 as the highest index.
GLuint CreateRgbaTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The smaller levels are made here rather than by glGenerateMipmap: a software driver compiles
  // a blit program for that on first use, which costs more than the whole start-up budget.
  std::vector<std::uint8_t> level(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  int levels = 0;
  for (;;) {
    glTexImage2D(GL_TEXTURE_2D, levels++, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.data());
    if (width == 1 && height == 1) break;
    // Must run before the sizes are halved, since it needs the dimensions of the level it reads.
    level = HalveRgba(level, width, height);
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  // Blending two levels costs a software renderer dearly for little the eye sees at speed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const int halfWidth = std::max(width / 2, 1);
  const int halfHeight = std::max(height / 2, 1);
  std::vector<std::uint8_t> half(static_cast<std::size_t>(halfWidth) * halfHeight * 4);
  // The clamp matters when a side is 1: for a 1 x 4 level, column 2 * 0 + 1 falls back to column
  // 0, so the single column is read twice.
  const auto at = [&](int x, int y, int channel) {
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    return static_cast<int>(rgba[static_cast<std::size_t>((y * width + x) * 4 + channel)]);
  };
  for (int y = 0; y < halfHeight; ++y) {
    for (int x = 0; x < halfWidth; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        const int sum = at(2 * x, 2 * y, channel) + at(2 * x + 1, 2 * y, channel) +
                        at(2 * x, 2 * y + 1, channel) + at(2 * x + 1, 2 * y + 1, channel);
        // Adding 2 rounds to nearest: a sum of 2 gives 1, a sum of 1 gives 0. The largest sum,
        // 1020, gives 255 and still fits a byte.
        half[static_cast<std::size_t>((y * halfWidth + x) * 4 + channel)] =
            static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

// ------------------------------------------------------------------ GlMeshCache

GlMeshCache::~GlMeshCache() {
  for (auto& [mesh, entry] : entries_) ReleaseMesh(entry.gpu);
}

// `mesh` must not be null, as it is dereferenced for its version or its data. The returned
// reference survives later insertions, but not a sweep that erases its entry.
const GpuMesh& GlMeshCache::Get(const MeshPtr& mesh) {
  auto [it, added] = entries_.try_emplace(mesh.get());
  Entry& entry = it->second;
  // The key alone cannot tell a new mesh from a dead one that had the same address. The weak
  // pointer of a dead mesh locks to null, which differs from `mesh`.
  const bool recycledAddress = !added && entry.owner.lock() != mesh;
  if (added || recycledAddress) {
    entry.owner = mesh;
    // A recycled entry keeps its vertex array and buffers and only has them refilled. The upload
    // then ignores the version, since the new mesh may carry the same number as the old one.
    if (entry.gpu.vertexArray == 0) CreateVertexArray(entry.gpu);
    Upload(*mesh, entry.gpu);
  } else if (entry.gpu.version != mesh->version()) {
    Upload(*mesh, entry.gpu);
  }
  return entry.gpu;
}

void GlMeshCache::SweepGone() {
  EraseGone(entries_, ReleaseMesh);
}

// Sets up what stays the same for the life of the vertex array. The offsets of positions, normals
// and texture coordinates depend on the vertex count, so Upload sets those.
void GlMeshCache::CreateVertexArray(GpuMesh& gpu) {
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(1, &gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindVertexArray(gpu.vertexArray);
  // The vertex array records this binding, so it has to be bound first; Upload relies on the
  // record when it fills the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glEnableVertexAttribArray(kAttributePosition);
  glEnableVertexAttribArray(kAttributeNormal);
  glEnableVertexAttribArray(kAttributeUv);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(kAttributeModel + column);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex. A matrix
    // takes one slot per column, hence the loop.
    glVertexAttribDivisor(kAttributeModel + column, 1);
  }
  glEnableVertexAttribArray(kAttributeColor);
  glVertexAttribDivisor(kAttributeColor, 1);
  glEnableVertexAttribArray(kAttributeSweep);
  glVertexAttribDivisor(kAttributeSweep, 1);
  glBindVertexArray(0);
}

// Stores the attributes as three blocks in one buffer. With 100 vertices, positions start at byte
// 0, normals at 1200 and texture coordinates at 2400, 3200 bytes in all. Normals and texture
// coordinates, when present, must have at least one element per vertex, because the byte counts
// come from the vertex count.
void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  const std::size_t count = mesh.vertexCount();
  // Missing normals face up and missing texture coordinates sit at the corner, so one shader
  // serves every mesh.
  const std::size_t positionBytes = count * sizeof(glm::vec3);
  const std::size_t normalBytes = count * sizeof(glm::vec3);
  const std::size_t uvBytes = count * sizeof(glm::vec2);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + uvBytes),
               nullptr, GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes),
                  mesh.positions().data());
  if (!mesh.normals().empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes),
                    static_cast<GLsizeiptr>(normalBytes), mesh.normals().data());
  } else {
    const std::vector<glm::vec3> up(count, glm::vec3(0.0f, 1.0f, 0.0f));
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes),
                    static_cast<GLsizeiptr>(normalBytes), up.data());
  }
  if (!mesh.uvs().empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes + normalBytes),
                    static_cast<GLsizeiptr>(uvBytes), mesh.uvs().data());
  } else {
    const std::vector<glm::vec2> corner(count, glm::vec2(0.0f));
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes + normalBytes),
                    static_cast<GLsizeiptr>(uvBytes), corner.data());
  }
  // Set on every upload because the block offsets move with the vertex count. Each call also
  // captures the buffer bound to GL_ARRAY_BUFFER.
  glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, 0, GlBufferOffset(0));
  glVertexAttribPointer(kAttributeNormal, 3, GL_FLOAT, GL_FALSE, 0, GlBufferOffset(positionBytes));
  glVertexAttribPointer(kAttributeUv, 2, GL_FLOAT, GL_FALSE, 0,
                        GlBufferOffset(positionBytes + normalBytes));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // Unbound so that a later index buffer binding cannot change this vertex array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
  gpu.version = mesh.version();
  gpu.winding = WindingOf(mesh);
  ++uploads_;
}

// ------------------------------------------------------------------ GlTextureCache

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_.id = CreateRgbaTexture(1, 1, white);
}

GlTextureCache::~GlTextureCache() {
  ReleaseTexture(white_);
  for (auto& [texture, entry] : entries_) ReleaseTexture(entry.gpu);
}

const GpuTexture& GlTextureCache::Get(const TexturePtr& texture) {
  if (!texture || !texture->hasPixels()) return white_;
  auto [it, added] = entries_.try_emplace(texture.get());
  Entry& entry = it->second;
  // A live picture is matched by identity alone; changes to its pixels are not looked for.
  if (!added && entry.owner.lock() == texture) return entry.gpu;
  // Reached with a nonzero name when the address was recycled. CreateRgbaTexture always makes a
  // new name, so the old one has to be deleted here or it would leak.
  if (entry.gpu.id != 0) ReleaseTexture(entry.gpu);
  entry.owner = texture;
  entry.gpu.id = CreateRgbaTexture(texture->width, texture->height, texture->rgba.data());
  entry.gpu.translucent = HasSeeThroughPixels(*texture);
  return entry.gpu;
}

void GlTextureCache::SweepGone() {
  EraseGone(entries_, ReleaseTexture);
}

}  // namespace marivex
