#pragma once

#include <string>
#include <string_view>

#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"

namespace marivex {

// Plays named animation states on a node. The state machine itself is authored content; the game
// only asks for a state and the renderer reads which one plays and for how long.
class Animator {
 public:
  explicit Animator(Node& node) : node_(&node) {}

  Node& node() const { return *node_; }
  // Starts `state` from its beginning, also when it is already playing.
  void Play(std::string_view state);
  const std::string& currentState() const { return currentState_; }
  float stateTime() const { return stateTime_; }  // seconds since the state started
  int playCount() const { return playCount_; }
  void Advance(float seconds);

 private:
  Node* node_;
  std::string currentState_;
  float stateTime_ = 0;
  int playCount_ = 0;
};

// Advances every animator of the registry.
void AdvanceAnimators(const NodeRegistry& registry, float seconds);

}  // namespace marivex
