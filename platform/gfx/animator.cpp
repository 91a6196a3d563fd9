/*
 * Keeps the name, running time and start count of a node's animation state.
 */
#include "platform/gfx/animator.h"

namespace marivex {

void Animator::Play(std::string_view state) {
  currentState_.assign(state);
  stateTime_ = 0;
  ++playCount_;
}

void Animator::Advance(float seconds) {
  // Time stands still before the first Play and while the node is inactive in its hierarchy.
  if (!currentState_.empty() && node_->activeInHierarchy()) stateTime_ += seconds;
}

void AdvanceAnimators(const NodeRegistry& registry, float seconds) {
  for (Node* node : registry.nodes()) {
    if (Animator* animator = node->Get<Animator>()) animator->Advance(seconds);
  }
}

}  // namespace marivex
