#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/type_key.h"

namespace marivex {

class NodeRegistry;

// A rotation from Euler angles in degrees, applied about z first, then x, then y, so that authored
// angles mean what the art tools meant by them.
glm::quat EulerDegrees(glm::vec3 degrees);

// Something that must hear when its node starts or stops being active in the hierarchy (an
// effect that plays when shown, a sound that stops when hidden).
class ActivationListener {
 public:
  virtual void OnActiveInHierarchyChanged(bool activeInHierarchy) = 0;

 protected:
  ~ActivationListener() = default;
};

// One object of a scene: a name, a tag, an active flag, a local transform, a parent and children,
// and a few components found by their type.
//
// Axes: right is +x, up is +y, forward is +z (the road runs along +z). Rotations are glm
// quaternions; Euler angles are in degrees where this interface takes them. Positions are in world
// units.
//
// Nodes are made and destroyed only by their NodeRegistry; their addresses stay valid until then.
class Node {
 public:
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeRegistry& registry() const { return *registry_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // activeSelf is this node's own flag; activeInHierarchy also needs every ancestor active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- transform relative to the parent
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position) { localPosition_ = position; }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat rotation);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale) { localScale_ = scale; }

  // --- transform in the world (computed through the parents on every call)
  glm::vec3 position() const;
  void SetPosition(glm::vec3 worldPosition);
  glm::quat rotation() const;
  void SetRotation(glm::quat worldRotation);
  // Scale in the world, ignoring the shear a rotated non-uniform parent would add.
  glm::vec3 lossyScale() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;

  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

  glm::vec3 TransformPoint(glm::vec3 localPoint) const;
  glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
  glm::vec3 TransformDirection(glm::vec3 localDirection) const {
    return rotation() * localDirection;
  }

  // Turns the node about its own axes by Euler angles in degrees (see EulerDegrees).
  void Rotate(glm::vec3 eulerDegrees);
  // Turns the node about one of its own axes by `degrees`.
  void RotateAround(glm::vec3 localAxis, float degrees);

  // --- hierarchy
  Node* parent() const { return parent_; }
  // A parent from another registry is allowed (a persistent effect shown on a run object); when
  // that registry goes away the node is detached to the top level instead of being destroyed.
  // Making a node a child of itself or of one of its descendants is refused (logged, no change).
  void SetParent(Node* newParent, bool keepWorldTransform = true);
  const std::vector<Node*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  // Room for `count` children, so hanging objects under this node later never allocates.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  // Creates a new node in this node's registry as its last child.
  Node& CreateChild(std::string name);
  // Looks up a descendant by a path of child names separated by "/" ("GameObject/Sphere").
  // Inactive nodes are found too. Returns nullptr when there is no such descendant.
  Node* Find(std::string_view path) const;
  bool IsDescendantOf(const Node& ancestor) const;

  // --- components
  // A node carries at most one component of each type. Attach stores a pointer that the caller
  // keeps alive (the game's own component objects); Add makes a component that the node owns and
  // destroys with itself, constructed as T(node, args...). Get finds the exact type only.
  template <class T>
  T* Get() const {
    return static_cast<T*>(FindComponent(TypeKeyOf<T>()));
  }
  template <class T>
  void Attach(T* component) {
    StoreComponent(TypeKeyOf<T>(), component, nullptr);
  }
  template <class T>
  void Detach() {
    EraseComponent(TypeKeyOf<T>());
  }
  template <class T, class... Args>
  T& Add(Args&&... args) {
    T* component = new T(*this, std::forward<Args>(args)...);
    StoreComponent(TypeKeyOf<T>(), component, [](void* owned) { delete static_cast<T*>(owned); });
    return *component;
  }

  void AddActivationListener(ActivationListener* listener);
  void RemoveActivationListener(ActivationListener* listener);

 private:
  friend class NodeRegistry;

  using Deleter = void (*)(void*);

  struct ComponentSlot {
    TypeKey type;
    void* pointer;
    Deleter deleter;  // null for attached (not owned) components
  };

  Node(NodeRegistry& registry, std::string name);

  void* FindComponent(TypeKey type) const;
  void StoreComponent(TypeKey type, void* pointer, Deleter deleter);
  void EraseComponent(TypeKey type);
  void DestroyOwnedComponents();
  bool ComputeActiveInHierarchy() const;
  void MarkActiveInHierarchy(bool activeInHierarchy);
  void NotifyActivation(bool wasActiveInHierarchy);
  void BroadcastActivation(bool activeInHierarchy);
  void RemoveFromParent();

  NodeRegistry* registry_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // kept up to date on every change, read on every frame
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<ComponentSlot> components_;
  std::vector<ActivationListener*> activationListeners_;
};

}  // namespace marivex
