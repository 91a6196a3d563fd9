#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/rng.h"
#include "platform/gfx/material.h"
#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"

namespace marivex {

// How an effect emits. Times in seconds, distances in world units, speeds in world units per
// second.
struct ParticleSettings {
  float duration = 1.0f;  // seconds of emission; a non-looping effect stops by itself after it
  bool loop = false;
  bool playOnActivate = true;  // starts whenever its node becomes active in the hierarchy
  int maxParticles = 32;       // the particle buffer is sized once, when the settings are set
  int burstCount = 12;         // particles emitted at once when the effect starts
  float emissionRate = 0;      // particles per second while emitting
  float lifetime = 0.6f;       // seconds a particle lives
  float startSpeed = 8.0f;     // world units per second, in a random direction
  float startSize = 1.0f;      // world units
  float gravity = 0;           // world units per second squared, along -y
  glm::vec4 color{1.0f};
  std::uint64_t seed = 1;  // each play draws the same particles
};

// A particle effect on a node. The particles are simulated on the CPU in the node's local space,
// so the window's renderer and the headless one see the same state. Made with
// node.Add<ParticleEffect>() (or with settings as the second argument); advanced by
// AdvanceParticleEffects once per frame.
class ParticleEffect final : private ActivationListener {
 public:
  struct Particle {
    glm::vec3 position{0.0f};  // world units, node space
    glm::vec3 velocity{0.0f};  // world units per second
    float age = 0;             // seconds
    float lifetime = 0;        // seconds
    float size = 0;            // world units
  };

  explicit ParticleEffect(Node& node, const ParticleSettings& settings = {});
  ~ParticleEffect();
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  Node& node() const { return *node_; }
  const ParticleSettings& settings() const { return settings_; }
  void SetSettings(const ParticleSettings& settings);
  // What the particles are drawn with (may be null: the renderer's default).
  const MaterialPtr& material() const { return material_; }
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

  // Starts from the beginning (also when playing). With `withChildren`, the effects on the
  // descendants of this node start too.
  void Play(bool withChildren = true);
  // Stops emitting and clears the particles (of the descendants' effects too, by default).
  void Stop(bool withChildren = true);
  // Between Play and the end of its duration (looping: until Stop).
  bool isPlaying() const { return playing_; }
  // Playing, or particles still fading out.
  bool isAlive() const { return playing_ || aliveCount_ > 0; }
  float time() const { return time_; }          // seconds since the last Play
  int playCount() const { return playCount_; }  // how many times it was started

  // Moves the simulation on by `seconds`; an effect on an inactive node stands still.
  void Advance(float seconds);
  // Moves only the effect's clock: when it stops playing is the same as with Advance, but no
  // particle is emitted or moved. For a host that draws nothing.
  void AdvanceClock(float seconds);

  const Particle* particles() const { return particles_.data(); }
  int aliveCount() const { return aliveCount_; }

 private:
  void OnActiveInHierarchyChanged(bool activeInHierarchy) override;
  void Restart();
  bool AdvanceCycle();
  void Emit(int count);
  void AgeParticles(float seconds);

  Node* node_;
  ParticleSettings settings_;
  MaterialPtr material_;
  std::vector<Particle> particles_;  // alive ones first, aliveCount_ of them
  int aliveCount_ = 0;
  bool playing_ = false;
  float time_ = 0;
  float emissionCarry_ = 0;  // fraction of a particle owed to the next advance
  int playCount_ = 0;
  Rng rng_;
};

// Advances every effect of the registry (each node counted once, wherever it is parented).
void AdvanceParticleEffects(const NodeRegistry& registry, float seconds);

// The effects of one registry, gathered again only when the registry has changed, so a frame
// costs a pass over the effects instead of a lookup on every node.
class ParticleEffectSet {
 public:
  void Advance(const NodeRegistry& registry, float seconds);
  // Off: only the effects' clocks run (see ParticleEffect::AdvanceClock).
  void SetSimulateParticles(bool simulate) { simulateParticles_ = simulate; }

 private:
  std::vector<ParticleEffect*> effects_;
  std::uint64_t gatheredAt_ = ~std::uint64_t{0};
  bool simulateParticles_ = true;
  const NodeRegistry* registry_ = nullptr;
};

}  // namespace marivex
