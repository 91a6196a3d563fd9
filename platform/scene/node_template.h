#pragma once

#include <functional>
#include <string>

#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"

namespace marivex {

// A recipe for a tree of nodes: instantiating it makes a root node named after the template and
// hands it to the builder, which adds the children and components. Nothing is copied from a
// prototype, so an instance costs only its own nodes and components.
class NodeTemplate {
 public:
  using Builder = std::function<void(Node& root)>;

  NodeTemplate(std::string name, Builder builder);

  const std::string& name() const { return name_; }

  // The instance belongs to the parent's registry and is its last child.
  Node& Instantiate(Node& parent) const;
  // The instance belongs to `registry`; `parent` (of any registry) may be null for the top level.
  Node& Instantiate(NodeRegistry& registry, Node* parent = nullptr) const;

 private:
  std::string name_;
  Builder builder_;
};

}  // namespace marivex
