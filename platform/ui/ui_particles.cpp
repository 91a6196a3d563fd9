/*
 * Wraps one scene particle effect as a UI graphic, so the effect runs in a private scene of its
 * own while the UI draws its particles. The free function walks the tree each frame and advances
 * the effects it finds, and drawing then turns the live particles into rectangles. Activity of the
 * UI object is mirrored onto the private node.
 */
#include "platform/ui/ui_particles.h"

#include <algorithm>

#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_draw_builder.h"

namespace marivex::ui {

// The node takes its active state before the effect is added, so a widget built on a hidden object
// starts hidden.
UiParticles::UiParticles(UiObject& owner, const ParticleSettings& settings) : Graphic(owner) {
  raycastTarget = false;
  node_ = &scene_.Create(owner.name());
  node_->SetActive(owner.activeInHierarchy());
  effect_ = &node_->Add<ParticleEffect>(settings);
}

UiParticles::~UiParticles() = default;

// Running particles are not carried over: the copy gets the settings and look, and starts its own
// effect from nothing.
std::unique_ptr<UiComponent> UiParticles::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<UiParticles>(owner, effect_->settings());
  copy->color = color;
  copy->grey = grey;
  copy->sprite_ = sprite_;
  return copy;
}

void UiParticles::Advance(float seconds) {
  if (!advanced_) {
    advanced_ = true;
    // The play count keeps an effect that was already started through Play from being started a
    // second time here.
    if (effect_->settings().playOnActivate && effect_->playCount() == 0) effect_->Play();
  }
  effect_->Advance(seconds);
}

void UiParticles::OnActiveChanged(bool activeInHierarchy) {
  node_->SetActive(activeInHierarchy);
}

// A particle fades out over its life.
void UiParticles::Draw(UiDrawBuilder& builder) const {
  const ParticleEffect& effect = *effect_;
  const Color base = color * effect.settings().color;
  const VertexMode mode = sprite_ != nullptr ? VertexMode::Picture : VertexMode::SoftDisc;
  // The picture's v runs downwards, so the lower left corner takes the larger v, uvMax.y. The soft
  // disc uses the same orientation over the full 0 to 1 square.
  const glm::vec2 uvLowerLeft =
      sprite_ != nullptr ? glm::vec2(sprite_->uvMin.x, sprite_->uvMax.y) : glm::vec2(0.0f, 1.0f);
  const glm::vec2 uvUpperRight =
      sprite_ != nullptr ? glm::vec2(sprite_->uvMax.x, sprite_->uvMin.y) : glm::vec2(1.0f, 0.0f);
  for (int i = 0; i < effect.aliveCount(); ++i) {
    const ParticleEffect::Particle& particle = effect.particles()[i];
    // With age 1 and lifetime 4, life is 0.25 and the particle keeps 75% of the base alpha. A
    // lifetime of 0 counts as fully aged, which avoids the division and gives alpha 0.
    const float life = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
    const Color faded(glm::vec3(base), base.a * std::clamp(1.0f - life, 0.0f, 1.0f));
    const glm::vec2 centre(particle.position.x, particle.position.y);
    const glm::vec2 half(particle.size * 0.5f);
    builder.Rectangle(centre - half, centre + half, uvLowerLeft, uvUpperRight, faded, mode);
  }
}

void AdvanceUiParticles(UiObject& root, float seconds) {
  // An inactive object ends the walk for its whole subtree.
  if (!root.activeInHierarchy()) return;
  if (UiParticles* particles = root.Get<UiParticles>()) particles->Advance(seconds);
  for (std::size_t i = 0; i < root.childCount(); ++i) AdvanceUiParticles(*root.child(i), seconds);
}

}  // namespace marivex::ui
