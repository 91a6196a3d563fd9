/*
 * Both overloads create the named root under its parent first, so a builder, when one is set,
 * fills in a node already in place.
 */
#include "platform/scene/node_template.h"

namespace marivex {

NodeTemplate::NodeTemplate(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)) {}

Node& NodeTemplate::Instantiate(Node& parent) const {
  return Instantiate(parent.registry(), &parent);
}

Node& NodeTemplate::Instantiate(NodeRegistry& registry, Node* parent) const {
  Node& root = registry.Create(name_, parent);
  if (builder_) builder_(root);
  return root;
}

}  // namespace marivex
