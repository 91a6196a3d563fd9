/*
 * Walks the registry once and sorts what is showing into two lists of borrowed pointers; one node
 * can land in both, through its renderer and its effect.
 */
#include "platform/gfx/render_list.h"

namespace marivex {

void CollectVisible(const NodeRegistry& registry, RenderList& list) {
  for (const Node* node : registry.nodes()) {
    if (!node->activeInHierarchy()) continue;
    if (const Renderer* renderer = node->Get<Renderer>(); renderer && renderer->IsVisible()) {
      list.renderers.push_back(renderer);
    }
    if (const ParticleEffect* effect = node->Get<ParticleEffect>();
        effect && effect->aliveCount() > 0) {
      list.effects.push_back(effect);
    }
  }
}

}  // namespace marivex
