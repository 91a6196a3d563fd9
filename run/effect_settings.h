#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/gfx/particle_effect.h"

namespace marivex {

// How the particles of an effect move.
struct Motion {
  float speed;    // road units per second, in a random direction
  float size;     // road units
  float gravity;  // road units per second squared along -y; below zero they rise
};

// A one-shot burst: every particle leaves at once and the effect ends as the last one fades,
// so a pooled effect counts as free exactly when nothing of it is left to see.
inline ParticleSettings Burst(int particles, float seconds, Motion motion, glm::vec4 color,
                              std::uint64_t seed) {
  return {.duration = seconds,
          .maxParticles = particles,
          .burstCount = particles,
          .lifetime = seconds,
          .startSpeed = motion.speed,
          .startSize = motion.size,
          .gravity = motion.gravity,
          .color = color,
          .seed = seed};
}

// A stream that runs until it is stopped: a handful of particles at once, then `perSecond`.
inline ParticleSettings Stream(int perSecond, float lifetime, Motion motion, glm::vec4 color,
                               std::uint64_t seed) {
  const int startBurst = perSecond / 4;
  return {
      .loop = true,
      .maxParticles = startBurst + static_cast<int>(static_cast<float>(perSecond) * lifetime) + 1,
      .burstCount = startBurst,
      .emissionRate = static_cast<float>(perSecond),
      .lifetime = lifetime,
      .startSpeed = motion.speed,
      .startSize = motion.size,
      .gravity = motion.gravity,
      .color = color,
      .seed = seed};
}

}  // namespace marivex
