/*
 * Keeps a tree of nodes, each with a transform, an active state and components. Only local
 * position, rotation and scale are stored; world values are worked out through the parents on each
 * call, so moving a parent needs no update below it. The active state is cached instead: SetActive
 * and SetParent change what it depends on, then call NotifyActivation, which refreshes the
 * subtree's flags and tells the listeners.
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/scene/node_registry.h"

namespace marivex {

namespace {

// Follows "a/b/c" down from `node`. Several children may share a name; the path continues below
// whichever of them has the rest of it.
Node* FindBelow(const Node& node, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view segment = path.substr(0, slash);
  // An empty segment matches nothing, so a leading, doubled or trailing slash makes the whole
  // search fail.
  if (segment.empty()) return nullptr;
  for (Node* child : node.children()) {
    if (child->name() != segment) continue;
    if (slash == std::string_view::npos) return child;
    if (Node* found = FindBelow(*child, path.substr(slash + 1))) return found;
  }
  return nullptr;
}

glm::vec3 DivideScale(glm::vec3 scale, glm::vec3 by) {
  glm::vec3 result = scale;
  for (int axis = 0; axis < 3; ++axis) {
    // An axis the parent scales to zero cannot be undone, so it keeps the undivided scale instead
    // of becoming infinite.
    if (by[axis] != 0.0f) result[axis] = scale[axis] / by[axis];
  }
  return result;
}

}  // namespace

glm::quat EulerDegrees(glm::vec3 degrees) {
  const glm::vec3 radians = glm::radians(degrees);
  const glm::quat aboutX = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
  const glm::quat aboutY = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
  const glm::quat aboutZ = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
  // Quaternion products apply from right to left: the turn about Z comes first, then X, then Y.
  return aboutY * aboutX * aboutZ;
}

Node::Node(NodeRegistry& registry, std::string name)
    : registry_(&registry), name_(std::move(name)) {}

Node::~Node() {
  // Runs here, while the node's members still exist: Collider's destructor, for one, takes itself
  // off the listener list.
  DestroyOwnedComponents();
}

bool Node::ComputeActiveInHierarchy() const {
  // Reads the parent's cached flag, so the parent must be up to date before its children are.
  return activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActiveInHierarchy = activeInHierarchy_;
  activeSelf_ = active;
  NotifyActivation(wasActiveInHierarchy);
}

void Node::NotifyActivation(bool wasActiveInHierarchy) {
  const bool now = ComputeActiveInHierarchy();
  // Switching a node under an inactive parent ends here: activeSelf_ changes, but nothing does in
  // the hierarchy.
  if (now == wasActiveInHierarchy) return;
  // Every flag of the subtree is right before any listener hears of the change.
  MarkActiveInHierarchy(now);
  BroadcastActivation(now);
}

void Node::MarkActiveInHierarchy(bool activeInHierarchy) {
  activeInHierarchy_ = activeInHierarchy;
  for (Node* child : children_) {
    // A child switched off by itself already has a false flag, and so has everything below it.
    if (child->activeSelf_) child->MarkActiveInHierarchy(activeInHierarchy);
  }
}

void Node::BroadcastActivation(bool activeInHierarchy) {
  // Listeners may add or remove listeners and children, so walk by index.
  for (std::size_t i = 0; i < activationListeners_.size(); ++i) {
    activationListeners_[i]->OnActiveInHierarchyChanged(activeInHierarchy);
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // A child switched off by itself stays inactive whatever its parents do.
    if (children_[i]->activeSelf_) children_[i]->BroadcastActivation(activeInHierarchy);
  }
}

void Node::SetLocalRotation(glm::quat rotation) {
  // mat3_cast expects a unit quaternion, and repeated Rotate calls would let rounding errors build
  // up.
  localRotation_ = glm::normalize(rotation);
}

namespace {

// Translation x rotation x scale in one go, without multiplying three full matrices.
glm::mat4 TransformMatrix(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  return glm::mat4(glm::vec4(r[0] * scale.x, 0.0f), glm::vec4(r[1] * scale.y, 0.0f),
                   glm::vec4(r[2] * scale.z, 0.0f), glm::vec4(position, 1.0f));
}

}  // namespace

glm::mat4 Node::localToWorld() const {
  glm::mat4 world = TransformMatrix(localPosition_, localRotation_, localScale_);
  for (const Node* up = parent_; up != nullptr; up = up->parent_) {
    // Each parent multiplies from the left, so a point goes through the node's own transform first
    // and the root's last.
    world = TransformMatrix(up->localPosition_, up->localRotation_, up->localScale_) * world;
  }
  return world;
}

glm::mat4 Node::worldToLocal() const {
  return glm::inverse(localToWorld());
}

glm::vec3 Node::position() const {
  if (parent_ == nullptr) return localPosition_;
  // The node's own rotation and scale do not move its origin, so the parent's matrix is enough.
  return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Node::SetPosition(glm::vec3 worldPosition) {
  if (parent_ == nullptr) {
    localPosition_ = worldPosition;
  } else {
    localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(worldPosition, 1.0f));
  }
}

glm::quat Node::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Node::SetRotation(glm::quat worldRotation) {
  const glm::quat rotation = glm::normalize(worldRotation);
  // Undoes the parent's rotation first, so that rotation() gives the requested one back.
  localRotation_ =
      parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * rotation) : rotation;
}

glm::vec3 Node::lossyScale() const {
  // Multiplies axis by axis and ignores rotations. Under a parent scaled (2, 1, 1), a child of
  // scale 1 turned 90 degrees about Z still reports (2, 1, 1), though it is its Y axis that is
  // stretched.
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Node::TransformPoint(glm::vec3 localPoint) const {
  return glm::vec3(localToWorld() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(glm::vec3 worldPoint) const {
  return glm::vec3(worldToLocal() * glm::vec4(worldPoint, 1.0f));
}

void Node::Rotate(glm::vec3 eulerDegrees) {
  // Multiplying on the right turns the node about its own axes rather than its parent's.
  SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees));
}

void Node::RotateAround(glm::vec3 localAxis, float degrees) {
  // A zero axis has no direction, and normalizing it would divide by zero.
  if (glm::length(localAxis) == 0.0f) return;
  SetLocalRotation(localRotation_ *
                   glm::angleAxis(glm::radians(degrees), glm::normalize(localAxis)));
}

void Node::SetParent(Node* newParent, bool keepWorldTransform) {
  if (newParent == parent_) return;
  // A cycle would make the walks up the parents endless.
  if (newParent == this || (newParent != nullptr && newParent->IsDescendantOf(*this))) {
    log::Error("Cannot make node \"" + name_ + "\" a child of itself or of its own descendant");
    return;
  }
  const bool wasActiveInHierarchy = activeInHierarchy_;
  // World values depend on parent_, so they are read before the node is detached.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();

  RemoveFromParent();
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);

  if (keepWorldTransform) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
    localScale_ = parent_ != nullptr ? DivideScale(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Comes last, so listeners find the node under its new parent and with its final transform.
  NotifyActivation(wasActiveInHierarchy);
}

void Node::RemoveFromParent() {
  if (parent_ == nullptr) return;
  std::vector<Node*>& siblings = parent_->children_;
  // The find must succeed, since erasing end() is undefined: parent_ and the parent's children_
  // always change together.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

Node& Node::CreateChild(std::string name) {
  return registry_->Create(std::move(name), this);
}

Node* Node::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  return FindBelow(*this, path);
}

bool Node::IsDescendantOf(const Node& ancestor) const {
  // Starts at the parent, so a node is not its own descendant; SetParent tests for that case
  // separately.
  for (const Node* node = parent_; node != nullptr; node = node->parent_) {
    if (node == &ancestor) return true;
  }
  return false;
}

void* Node::FindComponent(TypeKey type) const {
  for (const ComponentSlot& slot : components_) {
    if (slot.type == type) return slot.pointer;
  }
  return nullptr;
}

void Node::StoreComponent(TypeKey type, void* pointer, Deleter deleter) {
  // A node holds one component per type: the one already stored goes before the new one is added.
  EraseComponent(type);
  components_.push_back({type, pointer, deleter});
  registry_->Changed();
}

void Node::EraseComponent(TypeKey type) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].type != type) continue;
    // The slot is copied and removed before the deleter runs, so a destructor that looks at the
    // node no longer finds the dying component and may change the list itself. A null deleter
    // leaves the object alone.
    const ComponentSlot slot = components_[i];
    components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
    registry_->Changed();
    if (slot.deleter != nullptr) slot.deleter(slot.pointer);
    return;
  }
}

void Node::DestroyOwnedComponents() {
  // Last made, first destroyed; a component's destructor may still look at the node.
  while (!components_.empty()) {
    const ComponentSlot slot = components_.back();
    components_.pop_back();
    if (slot.deleter != nullptr) slot.deleter(slot.pointer);
  }
}

void Node::AddActivationListener(ActivationListener* listener) {
  activationListeners_.push_back(listener);
}

void Node::RemoveActivationListener(ActivationListener* listener) {
  std::erase(activationListeners_, listener);
}

}  // namespace marivex
