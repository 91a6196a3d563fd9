/*
 * Keeps each node of a scene as a raw pointer in one list, in creation order, and both the tag and
 * the path lookups walk that list from the front. Parent links may cross into a different
 * registry, so teardown settles those links first, then destroys owned components, and frees the
 * nodes last. Creating or forgetting a node also raises the version counter.
 */
#include "platform/scene/node_registry.h"

#include <algorithm>

#include "platform/core/log.h"

namespace marivex {

NodeRegistry::~NodeRegistry() {
  // Cut every tie to other registries before anything is deleted: foreign children go to the top
  // level of their own registry, our nodes leave foreign parents.
  // Foreign children go first, while the whole chain above them still places them right.
  for (Node* node : nodes_) {
    // Counts down because detaching a child takes it out of this list, and only the places behind
    // it shift.
    for (std::size_t c = node->children_.size(); c-- > 0;) {
      Node* child = node->children_[c];
      if (!Owns(*child)) child->SetParent(nullptr, true);
    }
  }
  for (Node* node : nodes_) {
    if (node->parent_ != nullptr && !Owns(*node->parent_)) node->RemoveFromParent();
  }
  // Every node still exists at this point, so a component's destructor can still reach its own
  // node or a neighbour.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) (*it)->DestroyOwnedComponents();
  for (Node* node : nodes_) delete node;
  nodes_.clear();
}

Node& NodeRegistry::Create(std::string name, Node* parent) {
  Node* node = new Node(*this, std::move(name));
  nodes_.push_back(node);
  Changed();
  if (parent != nullptr) {
    node->parent_ = parent;
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(node);
  }
  return *node;
}

void NodeRegistry::Destroy(Node& node) {
  if (!Owns(node)) {
    log::Error("Node \"" + node.name() + "\" is not destroyed by a registry that does not own it");
    return;
  }
  node.RemoveFromParent();
  DestroySubtree(node);
}

void NodeRegistry::DestroySubtree(Node& node) {
  // Each pass takes the last child off the list, by destroying or detaching it, so the loop ends
  // when the list is empty.
  while (!node.children_.empty()) {
    Node* child = node.children_.back();
    if (Owns(*child)) {
      child->RemoveFromParent();
      DestroySubtree(*child);
    } else {
      child->SetParent(nullptr, true);
    }
  }
  node.DestroyOwnedComponents();
  Forget(node);
}

void NodeRegistry::Forget(Node& node) {
  // The node must be in the list, since erasing the end iterator is undefined.
  const auto it = std::find(nodes_.begin(), nodes_.end(), &node);
  nodes_.erase(it);
  delete &node;
  Changed();
}

Node* NodeRegistry::FindWithTag(std::string_view tag) const {
  for (Node* node : nodes_) {
    if (node->tag() == tag && node->activeInHierarchy()) return node;
  }
  return nullptr;
}

void NodeRegistry::FindAllWithTag(std::string_view tag, std::vector<Node*>& found) const {
  found.clear();
  for (Node* node : nodes_) {
    if (node->tag() == tag && node->activeInHierarchy()) found.push_back(node);
  }
}

Node* NodeRegistry::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  // Without a slash the whole path is the root name. "Road/Left" gives "Road", and a second root
  // called "Road" is tried if the first has no "Left".
  const std::string_view rootName = path.substr(0, slash);
  if (rootName.empty()) return nullptr;
  for (Node* node : nodes_) {
    if (node->parent() != nullptr || node->name() != rootName) continue;
    if (slash == std::string_view::npos) return node;
    if (Node* found = node->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace marivex
