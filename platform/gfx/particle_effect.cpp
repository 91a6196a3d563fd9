/*
 * Runs small CPU particle simulations that follow the activation of their nodes. Restart resets
 * the clock, the random sequence and the particles, then emits the first burst. Each Advance ages
 * the live particles, emits what the rate owes and lets AdvanceCycle loop or end the play. The
 * live particles fill the first aliveCount_ slots of a buffer that only SetSettings resizes, and
 * Emit and AgeParticles both keep them packed there.
 */
#include "platform/gfx/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marivex {

namespace {

// Runs `action` on the effect of every node below `node` (not on `node` itself).
template <class Action>
void ForEachDescendantEffect(const Node& node, const Action& action) {
  for (Node* child : node.children()) {
    if (ParticleEffect* effect = child->Get<ParticleEffect>()) action(*effect);
    // Goes on below a child without an effect, so gaps in the tree do not end the walk.
    ForEachDescendantEffect(*child, action);
  }
}

}  // namespace

ParticleEffect::ParticleEffect(Node& node, const ParticleSettings& settings) : node_(&node) {
  SetSettings(settings);
  // Registered last, when the buffer already has its size.
  node_->AddActivationListener(this);
}

ParticleEffect::~ParticleEffect() {
  node_->RemoveActivationListener(this);
}

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
  settings_ = settings;
  // A negative count would turn into a huge size in the cast below.
  settings_.maxParticles = std::max(settings_.maxParticles, 0);
  settings_.burstCount = std::max(settings_.burstCount, 0);
  // Drops the live particles but leaves the play state and clock alone; a new seed counts from the
  // next Restart.
  particles_.assign(static_cast<std::size_t>(settings_.maxParticles), Particle{});
  aliveCount_ = 0;
}

void ParticleEffect::Play(bool withChildren) {
  Restart();
  if (withChildren)
    ForEachDescendantEffect(*node_, [](ParticleEffect& effect) { effect.Restart(); });
}

void ParticleEffect::Stop(bool withChildren) {
  playing_ = false;
  aliveCount_ = 0;
  if (withChildren) {
    // The walk already reaches every descendant, so each effect stops only itself.
    ForEachDescendantEffect(*node_, [](ParticleEffect& effect) { effect.Stop(false); });
  }
}

void ParticleEffect::Restart() {
  // As in the engine, an effect on a hidden node does not start; showing the node starts it.
  if (!node_->activeInHierarchy()) return;
  playing_ = true;
  time_ = 0;
  emissionCarry_ = 0;
  aliveCount_ = 0;
  // Seeding again makes each play repeat the same directions.
  rng_.Seed(settings_.seed);
  ++playCount_;
  Emit(settings_.burstCount);
}

void ParticleEffect::OnActiveInHierarchyChanged(bool activeInHierarchy) {
  if (activeInHierarchy) {
    if (settings_.playOnActivate) Restart();
  } else {
    Stop(false);  // the children hear about it themselves
  }
}

void ParticleEffect::Advance(float seconds) {
  if (seconds <= 0.0f || !isAlive() || !node_->activeInHierarchy()) return;
  // Ageing comes before emission, so new particles start at age 0 and first move in the next step.
  // It also runs after playing ends, to let the rest fade.
  AgeParticles(seconds);
  if (!playing_) return;
  time_ += seconds;
  if (settings_.emissionRate > 0.0f) {
    // At 10 per second and steps of 0.25 s, the carry reaches 2.5, emits 2 and keeps 0.5; the next
    // step reaches 3 and emits 3.
    emissionCarry_ += settings_.emissionRate * seconds;
    const float whole = std::floor(emissionCarry_);
    emissionCarry_ -= whole;
    Emit(static_cast<int>(whole));
  }
  if (AdvanceCycle()) Emit(settings_.burstCount);
}

void ParticleEffect::AdvanceClock(float seconds) {
  if (seconds <= 0.0f || !playing_ || !node_->activeInHierarchy()) return;
  // Drops the burst that Restart emitted, so isAlive ends together with isPlaying.
  aliveCount_ = 0;
  time_ += seconds;
  AdvanceCycle();
}

// At the end of its duration an effect loops (true: a new cycle begins) or stops playing.
bool ParticleEffect::AdvanceCycle() {
  if (time_ < settings_.duration) return false;
  // A loop without a positive duration stops instead, which keeps fmod from dividing by zero.
  if (settings_.loop && settings_.duration > 0.0f) {
    // Keeps the overshoot: 3.2 s with a duration of 1 s goes on at 0.2, with one new burst however
    // many cycles were passed.
    time_ = std::fmod(time_, settings_.duration);
    return true;
  }
  playing_ = false;  // the particles already out fade on their own
  return false;
}

void ParticleEffect::Emit(int count) {
  for (int i = 0; i < count && aliveCount_ < settings_.maxParticles; ++i) {
    // A direction spread evenly over the sphere.
    const float z = rng_.RangeFloat(-1.0f, 1.0f);
    const float angle = rng_.RangeFloat(0.0f, 2.0f * std::numbers::pi_v<float>);
    // The radius of the sphere's circle at height z: z = 0.6 gives 0.8. The max keeps rounding
    // from putting a negative number under the root.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 direction(ring * std::cos(angle), ring * std::sin(angle), z);
    Particle& particle = particles_[static_cast<std::size_t>(aliveCount_++)];
    particle.position = glm::vec3(0.0f);
    particle.velocity = direction * settings_.startSpeed;
    particle.age = 0;
    particle.lifetime = settings_.lifetime;
    particle.size = settings_.startSize;
  }
}

void ParticleEffect::AgeParticles(float seconds) {
  int i = 0;
  while (i < aliveCount_) {
    Particle& particle = particles_[static_cast<std::size_t>(i)];
    particle.age += seconds;
    if (particle.age >= particle.lifetime) {
      // The last live particle fills the gap, and i stays put because that one has not been aged
      // yet.
      particle = particles_[static_cast<std::size_t>(--aliveCount_)];
      continue;
    }
    particle.velocity.y -= settings_.gravity * seconds;
    particle.position += particle.velocity * seconds;
    ++i;
  }
}

void ParticleEffectSet::Advance(const NodeRegistry& registry, float seconds) {
  // Between gathers the raw pointers are used unchecked, so the version must change whenever an
  // effect comes or goes.
  if (&registry != registry_ || registry.version() != gatheredAt_) {
    registry_ = &registry;
    gatheredAt_ = registry.version();
    effects_.clear();
    for (Node* node : registry.nodes()) {
      if (ParticleEffect* effect = node->Get<ParticleEffect>()) effects_.push_back(effect);
    }
  }
  if (simulateParticles_) {
    for (ParticleEffect* effect : effects_) effect->Advance(seconds);
  } else {
    for (ParticleEffect* effect : effects_) effect->AdvanceClock(seconds);
  }
}

void AdvanceParticleEffects(const NodeRegistry& registry, float seconds) {
  for (Node* node : registry.nodes()) {
    if (ParticleEffect* effect = node->Get<ParticleEffect>()) effect->Advance(seconds);
  }
}

}  // namespace marivex
