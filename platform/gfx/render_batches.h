#pragma once

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/render_list.h"

namespace marivex {

// The six planes of a view volume, taken from a projection * view matrix. Planes point inwards.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // Whether a sphere (world units) touches the volume. Conservative: a sphere near a corner may
  // be kept although it is just outside.
  bool IntersectsSphere(glm::vec3 center, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

// Whether a material is drawn without light: its shader is "Unlit".
bool IsUnlit(const Material& material);

// The texture properties a renderer's picture is read from, in order of preference. Content
// names its own; "_MainTex" alone unless the game says otherwise.
using PictureProperties = std::vector<std::string>;

// The picture a renderer is drawn with: the first of `properties` it shows. Null means plain
// colour.
TexturePtr ShownBaseTexture(const Renderer& renderer,
                            const PictureProperties& properties = {"_MainTex"});

// One drawn copy of a mesh.
struct MeshInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  // The band across it: centre (-1 to 1 across), strength (0 none), and the mesh's reach from
  // its origin in world units.
  glm::vec3 sweep{0.0f};
};

// Copies of one mesh with one picture, drawn with one call. `first` indexes the instance list.
struct MeshBatch {
  MeshPtr mesh;
  TexturePtr texture;  // null: plain colour
  bool translucent = false;
  bool mirrored = false;  // the models turn space inside out (an odd number of negative scales)
  bool unlit = false;     // shader "Unlit": shown at full brightness (number plates, markers)
  // Its copies show a band (a number change): only these run the band's shader code, which a
  // software renderer would otherwise pay for on every pixel of the road.
  bool swept = false;
  int first = 0;
  int count = 0;
};

// One camera-facing particle quad.
struct ParticleInstance {
  glm::vec3 position{0.0f};  // world units
  float size = 0;            // world units, the side of the quad
  glm::vec4 color{1.0f};
};

struct ParticleBatch {
  TexturePtr texture;  // null: the renderer's soft round default
  int first = 0;
  int count = 0;
};

// Turns what the scenes show into instanced batches: renderers outside the view are dropped,
// those that share a mesh and a picture are drawn together, opaque ones before translucent ones.
// The buffers are kept between frames, so a steady scene allocates nothing.
class SceneBatcher {
 public:
  using TranslucencyQuery = std::function<bool(const TexturePtr&)>;

  // `eye` is the camera's position; whatever lies wholly farther from it than `farthestShown`
  // (world units; the fog has turned it into the horizon by then) is dropped like what is out of
  // view.
  void Begin(const glm::mat4& viewProjection, glm::vec3 eye = glm::vec3(0.0f),
             float farthestShown = std::numeric_limits<float>::infinity());
  // Where the pictures of the renderers are read from (ShownBaseTexture).
  // Copied only when they differ: the window sets them every frame.
  void SetPictureProperties(const PictureProperties& properties) {
    if (properties != pictureProperties_) pictureProperties_ = properties;
  }
  // `isTranslucent` says whether a picture has see-through pixels.
  void Add(const RenderList& list, const TranslucencyQuery& isTranslucent);
  // Sorts and groups; the batches and instances below are ready after this.
  void Finish();

  const std::vector<MeshBatch>& meshBatches() const { return meshBatches_; }
  const std::vector<MeshInstance>& meshInstances() const { return meshInstances_; }
  const std::vector<ParticleBatch>& particleBatches() const { return particleBatches_; }
  const std::vector<ParticleInstance>& particleInstances() const { return particleInstances_; }
  // Renderers kept and dropped by the view test this frame.
  int keptRenderers() const { return static_cast<int>(meshInstances_.size()); }
  int culledRenderers() const { return culled_; }

 private:
  PictureProperties pictureProperties_{"_MainTex"};
  // Sorted by raw addresses; the batch takes shared references from its first member.
  struct PendingMesh {
    const Renderer* renderer;
    const Mesh* mesh;
    const Texture* texture;
    bool translucent;
    bool mirrored;
    bool unlit;
    bool swept;
    MeshInstance instance;
  };
  struct PendingParticle {
    const ParticleEffect* effect;
    const Texture* texture;
    ParticleInstance instance;
  };
  void AddRenderer(const Renderer& renderer, const TranslucencyQuery& isTranslucent);
  void AddEffect(const ParticleEffect& effect);
  void GroupMeshes();
  void GroupParticles();

  Frustum frustum_{glm::mat4(1.0f)};
  glm::vec3 eye_{0.0f};
  float farthestShown_ = std::numeric_limits<float>::infinity();
  std::vector<PendingMesh> pendingMeshes_;
  std::vector<PendingParticle> pendingParticles_;
  std::vector<MeshBatch> meshBatches_;
  std::vector<MeshInstance> meshInstances_;
  std::vector<ParticleBatch> particleBatches_;
  std::vector<ParticleInstance> particleInstances_;
  int culled_ = 0;
};

}  // namespace marivex
