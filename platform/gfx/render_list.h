#pragma once

#include <vector>

#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/node_registry.h"

namespace marivex {

// What one registry shows this frame: visible renderers and live effects on active nodes.
struct RenderList {
  std::vector<const Renderer*> renderers;
  std::vector<const ParticleEffect*> effects;
  void Clear() {
    renderers.clear();
    effects.clear();
  }
};

// Appends what `registry` shows to `list` (the buffers are reused, nothing else is allocated).
void CollectVisible(const NodeRegistry& registry, RenderList& list);

}  // namespace marivex
