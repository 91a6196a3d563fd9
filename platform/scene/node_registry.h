#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace marivex {

// Owns the nodes of one scene (the run world, or the objects that live for the whole process).
// Node addresses stay valid until the node is destroyed; every node is destroyed with its
// registry, so a fresh registry per run load leaves nothing of the previous run behind.
class NodeRegistry {
 public:
  NodeRegistry() = default;
  ~NodeRegistry();
  NodeRegistry(const NodeRegistry&) = delete;
  NodeRegistry& operator=(const NodeRegistry&) = delete;

  // Makes a node, at the top level or as the last child of `parent` (which may belong to another
  // registry; the node still belongs to this one).
  Node& Create(std::string name, Node* parent = nullptr);

  // Destroys `node` and its descendants of this registry. Descendants that belong to another
  // registry are detached to the top level, keeping their world transform. A node of another
  // registry is refused (logged).
  void Destroy(Node& node);

  // The first node, in creation order, with that tag that is active in the hierarchy; nullptr
  // when there is none.
  Node* FindWithTag(std::string_view tag) const;
  // Every node active in the hierarchy with that tag, in creation order (into a reused buffer).
  void FindAllWithTag(std::string_view tag, std::vector<Node*>& found) const;
  // Looks up "Root/Child/..." from the top-level nodes of this registry, inactive ones included.
  Node* Find(std::string_view path) const;

  bool Owns(const Node& node) const { return &node.registry() == this; }
  std::size_t size() const { return nodes_.size(); }
  // Grows whenever a node is made or destroyed or gains or loses a component, so a cache of the
  // registry's components knows when to gather them again.
  std::uint64_t version() const { return version_; }
  void Changed() { ++version_; }

  // All nodes of this registry in creation order.
  const std::vector<Node*>& nodes() const { return nodes_; }

 private:
  void DestroySubtree(Node& node);
  void Forget(Node& node);

  std::vector<Node*> nodes_;
  std::uint64_t version_ = 0;  // owned; deleted by Destroy and by the destructor
};

}  // namespace marivex
