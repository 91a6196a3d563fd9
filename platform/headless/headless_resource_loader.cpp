/*
 * Stands in for real content by building textures, meshes, materials, templates and tones from the
 * path alone. Each load first goes through Record, which asks Answers whether the path exists,
 * notes the request and logs a miss. Only a found path reaches FindOrMake, which returns the
 * cached object or builds and keeps a new one. The request list and the caches are plain members
 * without a lock, so calls on one loader must not overlap.
 */
#include "platform/headless/headless_resource_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/core/log.h"
#include "platform/gfx/collision_mesh.h"
#include "platform/gfx/renderer.h"

namespace marivex {

namespace {

constexpr int kTextureSize = 16;           // pixels per side
constexpr int kClipSampleRate = 22050;     // samples per second
constexpr float kClipAmplitude = 2000.0f;  // of 32767: quiet

// FNV-1a: the same number for the same path on every machine.
std::uint32_t HashPath(std::string_view path) {
  std::uint32_t hash = 2166136261u;
  for (const char c : path) {
    // Without the cast, bytes above 0x7f would be sign-extended where char is signed, and the hash
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// A path as it may appear in the log: control characters would let a path forge log lines.
std::string Printable(std::string_view path) {
  std::string shown(path);
  for (char& c : shown) {
    // The cast keeps UTF-8 bytes above 0x7f from turning negative and being replaced as control
    // characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

std::string_view FirstSegment(std::string_view path) {
  // Without a slash, find gives npos and substr returns the whole path; Answers relies on that to
  // recognise a bare root.
  return path.substr(0, path.find('/'));
}

std::string_view LastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<Texture> MakeTexture(std::string_view path) {
  auto texture = std::make_shared<Texture>();
  texture->name.assign(path);
  texture->width = kTextureSize;
  texture->height = kTextureSize;
  const std::uint32_t hash = HashPath(path);
  // The low three bytes of the hash become red, green and blue: 0x00123456 gives 0x56, 0x34, 0x12.
  // Alpha is fixed, so the colour is opaque.
  const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(hash),
                                static_cast<std::uint8_t>(hash >> 8),
                                static_cast<std::uint8_t>(hash >> 16), 255};
  // 16 * 16 * 4 = 1024 bytes, the exact size Texture::hasPixels asks for.
  texture->rgba.resize(static_cast<std::size_t>(kTextureSize * kTextureSize * 4));
  for (std::size_t i = 0; i < texture->rgba.size(); ++i) texture->rgba[i] = rgba[i % 4];
  return texture;
}

// A cube of side 1 centred on the origin, four vertices per face so each face has its own normal.
MeshPtr MakeCube(std::string_view name) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  // Three axes with two sides each make six faces, so 24 vertices and 36 indices in the end.
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = side;
      glm::vec3 u(0.0f);
      glm::vec3 v(0.0f);
      // The face is spanned by the other two axes, taken cyclically: for axis 2 they are 0 and 1.
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      const auto first = static_cast<std::uint32_t>(positions.size());
      const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const glm::vec2 corner : corners) {
        // Corners run from 0 to 1 and are shifted to be centred. For axis 0, side 1 and corner (1,
        // 0) this gives (0.5, 0.5, -0.5).
        positions.push_back(0.5f * normal + (corner.x - 0.5f) * u + (corner.y - 0.5f) * v);
        normals.push_back(normal);
        uvs.push_back(corner);
      }
      // Two triangles share the diagonal from corner 0 to corner 2. The offset moves them to this
      // face's vertices: the second face starts at 4 and gets 4, 5, 6, 4, 6, 7.
      for (const std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + index);
    }
  }
  auto mesh = std::make_shared<Mesh>(std::string(name));
  mesh->Set(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
  return mesh;
}

MaterialPtr MakeMaterial(std::string_view path) {
  auto material = std::make_shared<Material>("Standard", std::string(path));
  // The texture is made directly, not through LoadTexture, so it shows up neither in the request
  // list nor in the texture cache.
  material->SetTexture("_MainTex", MakeTexture(path));
  material->SetColor("_Color", glm::vec4(1.0f));
  return material;
}

std::shared_ptr<AudioClip> MakeClip(std::string_view path, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name.assign(path);
  clip->lengthSeconds = seconds;
  clip->sampleRate = kClipSampleRate;
  // The remainder is 0 to 659, so the pitch lies between 220 and 879 hertz.
  const float pitch = 220.0f + static_cast<float>(HashPath(path) % 660u);  // hertz
  // A negative length counts as zero and gives a clip without samples; 0.5 seconds give 11025.
  const auto count = static_cast<std::size_t>(std::max(0.0f, seconds) * kClipSampleRate);
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float phase = 2.0f * std::numbers::pi_v<float> * pitch * static_cast<float>(i) /
                        static_cast<float>(kClipSampleRate);
    clip->samples[i] = static_cast<std::int16_t>(kClipAmplitude * std::sin(phase));
  }
  return clip;
}

std::shared_ptr<const NodeTemplate> MakeTemplate(std::string_view path) {
  // Mesh and material are made once, here. The lambda holds shared pointers to them, so they live
  // as long as the template and each instance gets the same two objects.
  MeshPtr mesh = MakeCube(std::string(path) + "/mesh");
  MaterialPtr material = MakeMaterial(path);
  return std::make_shared<const NodeTemplate>(std::string(LastSegment(path)),
                                              [mesh, material](Node& root) {
                                                Renderer& renderer = root.Add<Renderer>();
                                                renderer.SetMesh(mesh);
                                                renderer.SetMaterial(material);
                                                root.Add<CollisionMesh>().SetMesh(mesh);
                                              });
}

// The cached object for `path`, made on the first request.
template <class Pointer, class Make>
Pointer FindOrMake(std::map<std::string, Pointer, std::less<>>& cache, std::string_view path,
                   const Make& make) {
  // The map's std::less<> lets a string_view be looked up directly; a std::string is built only
  // when a new entry is stored.
  if (const auto it = cache.find(path); it != cache.end()) return it->second;
  Pointer made = make();
  cache.emplace(std::string(path), made);
  return made;
}

}  // namespace

HeadlessResourceLoader::HeadlessResourceLoader(std::vector<std::string> contentRoots,
                                               float clipSeconds)
    : roots_(std::move(contentRoots)), clipSeconds_(clipSeconds) {}

bool HeadlessResourceLoader::Answers(std::string_view path) const {
  if (!IsSafeResourcePath(path)) return false;
  // The whole path must match: marking "Prefabs/Tail" leaves "Prefabs/Tail/1" available.
  if (std::find(missing_.begin(), missing_.end(), path) != missing_.end()) return false;
  const std::string_view root = FirstSegment(path);
  // A bare root names no resource: "Texture" is refused while "Texture/5" is answered.
  return std::find(roots_.begin(), roots_.end(), root) != roots_.end() && root != path;
}

// Keeps one entry per pair of kind and path. It runs before the cache is consulted, so repeated
// loads of a cached object still raise the count.
bool HeadlessResourceLoader::Record(Kind kind, std::string_view path) {
  const bool found = Answers(path);
  auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& request) {
    return request.kind == kind && request.path == path;
  });
  if (it == requests_.end()) {
    requests_.push_back(Request{kind, std::string(path), 0, found});
    it = requests_.end() - 1;
  }
  ++it->count;
  // Refreshed on each request, because MarkMissing can change the answer after the first one.
  it->found = found;
  // Logged for each failed request, not just the first. A malformed path also ends up here, hence
  // Printable.
  if (!found) log::Error("Missing resource: " + Printable(path));
  return found;
}

// Failed requests count as well.
int HeadlessResourceLoader::RequestCount(Kind kind, std::string_view path) const {
  for (const Request& request : requests_) {
    if (request.kind == kind && request.path == path) return request.count;
  }
  return 0;
}

// Objects already handed out stay valid for their holders. A cached object stays in its map but is
// no longer returned, since Record refuses the path first.
void HeadlessResourceLoader::MarkMissing(std::string_view path) {
  missing_.emplace_back(path);
}

TexturePtr HeadlessResourceLoader::LoadTexture(std::string_view path) {
  if (!Record(Kind::Texture, path)) return nullptr;
  // Each kind has its own cache, so one path can name a texture and a mesh at the same time.
  return FindOrMake(textures_, path, [&] { return TexturePtr(MakeTexture(path)); });
}

MeshPtr HeadlessResourceLoader::LoadMesh(std::string_view path) {
  if (!Record(Kind::Mesh, path)) return nullptr;
  return FindOrMake(meshes_, path, [&] { return MakeCube(path); });
}

MaterialPtr HeadlessResourceLoader::LoadMaterial(std::string_view path) {
  if (!Record(Kind::Material, path)) return nullptr;
  return FindOrMake(materials_, path, [&] { return MakeMaterial(path); });
}

std::shared_ptr<const NodeTemplate> HeadlessResourceLoader::LoadTemplate(std::string_view path) {
  if (!Record(Kind::Template, path)) return nullptr;
  return FindOrMake(templates_, path, [&] { return MakeTemplate(path); });
}

AudioClipPtr HeadlessResourceLoader::LoadAudioClip(std::string_view path) {
  if (!Record(Kind::AudioClip, path)) return nullptr;
  return FindOrMake(clips_, path, [&] { return AudioClipPtr(MakeClip(path, clipSeconds_)); });
}

}  // namespace marivex
