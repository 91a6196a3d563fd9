#include "platform/gfx/render_batches.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include <glm/gtc/matrix_access.hpp>

namespace marivex {

namespace {

// The largest stretch a model matrix gives a length (for bounding spheres).
float LargestScale(const glm::mat4& model) {
  // The columns are the images of the unit axes: scales of 1, 2 and 3 give 3.
  const float x = glm::length(glm::vec3(model[0]));
  const float y = glm::length(glm::vec3(model[1]));
  const float z = glm::length(glm::vec3(model[2]));
  return std::max({x, y, z});
}

template <class Entry>
auto MeshSortKey(const Entry& entry) {
  return std::make_tuple(entry.translucent, entry.swept, entry.mirrored, entry.unlit,
                         reinterpret_cast<std::uintptr_t>(entry.mesh),
                         reinterpret_cast<std::uintptr_t>(entry.texture));
}

TexturePtr EffectTexture(const ParticleEffect& effect) {
  return effect.material() ? effect.material()->GetTexture("_MainTex") : nullptr;
}

}  // namespace

Frustum::Frustum(const glm::mat4& viewProjection) {
  const glm::vec4 x = glm::row(viewProjection, 0);
  const glm::vec4 y = glm::row(viewProjection, 1);
  const glm::vec4 z = glm::row(viewProjection, 2);
  const glm::vec4 w = glm::row(viewProjection, 3);
  // A point is inside when its clip x, y and z each lie between -w and w; every plane is one of
  // these six conditions written as a sum that must not be negative.
  planes_ = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (glm::vec4& plane : planes_) {
    // With a normal of length 1, the plane test yields a distance in world units that can be
    // compared with a radius.
    const float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
}

bool Frustum::IntersectsSphere(glm::vec3 center, float radius) const {
  for (const glm::vec4& plane : planes_) {
    // Out only when wholly behind one plane: with radius 2, a centre 3 behind is dropped and one 1
    // behind is kept.
    if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
  }
  return true;
}

bool IsUnlit(const Material& material) {
  return material.shader() == "Unlit";
}

TexturePtr ShownBaseTexture(const Renderer& renderer, const PictureProperties& properties) {
  for (const std::string& property : properties) {
    if (TexturePtr shown = renderer.ShownTexture(property)) return shown;
  }
  return nullptr;
}

void SceneBatcher::Begin(const glm::mat4& viewProjection, glm::vec3 eye, float farthestShown) {
  frustum_ = Frustum(viewProjection);
  eye_ = eye;
  farthestShown_ = farthestShown;
  // Only the pending entries go; the batches of the last Finish stay readable until the next one.
  pendingMeshes_.clear();
  pendingParticles_.clear();
  culled_ = 0;
}

void SceneBatcher::Add(const RenderList& list, const TranslucencyQuery& isTranslucent) {
  for (const Renderer* renderer : list.renderers) AddRenderer(*renderer, isTranslucent);
  for (const ParticleEffect* effect : list.effects) AddEffect(*effect);
}

void SceneBatcher::AddRenderer(const Renderer& renderer, const TranslucencyQuery& isTranslucent) {
  const glm::mat4 model = renderer.node().localToWorld();
  const Mesh& mesh = *renderer.mesh();
  const glm::vec3 center = glm::vec3(model * glm::vec4(mesh.bounds().center(), 1.0f));
  const float radius = glm::length(mesh.bounds().halfExtents()) * LargestScale(model);
  const bool beyondFog = glm::distance(center, eye_) - radius > farthestShown_;
  if (beyondFog || !frustum_.IntersectsSphere(center, radius)) {
    ++culled_;
    return;
  }
  const TexturePtr texture = ShownBaseTexture(renderer, pictureProperties_);
  const glm::vec4 color = renderer.ShownColor("_Color");
  PendingMesh& pending = pendingMeshes_.emplace_back();
  pending.renderer = &renderer;
  pending.mesh = &mesh;
  pending.texture = texture.get();
  pending.translucent = color.a < 1.0f || (texture && isTranslucent(texture));
  pending.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  pending.unlit = IsUnlit(*renderer.material());
  pending.instance.model = model;
  pending.instance.color = color;
  pending.instance.sweep = glm::vec3(0.0f);
  const float strength = renderer.ShownFloat(kSweepStrength);
  pending.swept = strength > 0.0f;
  if (pending.swept) {
    // Half the mesh's largest side: a ball's radius exactly.
    const glm::vec3 half = mesh.bounds().halfExtents();
    const float reach = glm::length(mesh.bounds().center()) + std::max({half.x, half.y, half.z});
    pending.instance.sweep = {renderer.ShownFloat(kSweepPosition), strength,
                              reach * LargestScale(model)};
  }
}

void SceneBatcher::AddEffect(const ParticleEffect& effect) {
  const glm::mat4 model = effect.node().localToWorld();
  const float scale = LargestScale(model);
  glm::vec4 color = effect.settings().color;
  if (const MaterialPtr& material = effect.material()) color *= material->GetColor("_Color");
  const Texture* texture = EffectTexture(effect).get();
  const ParticleEffect::Particle* particles = effect.particles();
  for (int i = 0; i < effect.aliveCount(); ++i) {
    const ParticleEffect::Particle& particle = particles[i];
    // Particles fade and shrink over their life so a burst thins out instead of vanishing.
    const float life = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
    PendingParticle& pending = pendingParticles_.emplace_back();
    pending.effect = &effect;
    pending.texture = texture;
    pending.instance.position = glm::vec3(model * glm::vec4(particle.position, 1.0f));
    // At half its life a particle has 75% of its size and half its alpha; at the end, half its
    // size and no alpha.
    pending.instance.size = particle.size * scale * (1.0f - 0.5f * life);
    pending.instance.color = color * glm::vec4(1.0f, 1.0f, 1.0f, 1.0f - life);
  }
}

void SceneBatcher::Finish() {
  GroupMeshes();
  GroupParticles();
}

void SceneBatcher::GroupMeshes() {
  std::sort(
      pendingMeshes_.begin(), pendingMeshes_.end(),
      [](const PendingMesh& a, const PendingMesh& b) { return MeshSortKey(a) < MeshSortKey(b); });
  meshBatches_.clear();
  meshInstances_.clear();
  for (std::size_t i = 0; i < pendingMeshes_.size(); ++i) {
    const PendingMesh& pending = pendingMeshes_[i];
    if (i == 0 || MeshSortKey(pendingMeshes_[i - 1]) != MeshSortKey(pending)) {
      MeshBatch& batch = meshBatches_.emplace_back();
      batch.mesh = pending.renderer->mesh();
      batch.texture = ShownBaseTexture(*pending.renderer, pictureProperties_);
      batch.translucent = pending.translucent;
      batch.mirrored = pending.mirrored;
      batch.unlit = pending.unlit;
      batch.swept = pending.swept;
      batch.first = static_cast<int>(meshInstances_.size());
    }
    ++meshBatches_.back().count;
    meshInstances_.push_back(pending.instance);
  }
}

void SceneBatcher::GroupParticles() {
  // The stable sort keeps particles with the same texture in the order they were added.
  std::stable_sort(pendingParticles_.begin(), pendingParticles_.end(),
                   [](const PendingParticle& a, const PendingParticle& b) {
                     // std::less orders unrelated pointers reliably, which a plain < does not
                     // promise. Null textures end up together as well.
                     return std::less<const Texture*>()(a.texture, b.texture);
                   });
  particleBatches_.clear();
  particleInstances_.clear();
  for (std::size_t i = 0; i < pendingParticles_.size(); ++i) {
    const PendingParticle& pending = pendingParticles_[i];
    if (i == 0 || pendingParticles_[i - 1].texture != pending.texture) {
      // The count starts at 0 because the line after this block counts the opening particle too.
      particleBatches_.push_back(ParticleBatch{EffectTexture(*pending.effect),
                                               static_cast<int>(particleInstances_.size()), 0});
    }
    ++particleBatches_.back().count;
    particleInstances_.push_back(pending.instance);
  }
}

}  // namespace marivex
