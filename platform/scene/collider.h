#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/node.h"

namespace marivex {

class TriggerWorld;

// A sphere in the node's local space (world units before the node's scale).
struct SphereShape {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

// An axis-aligned box in the node's local space, so an oriented box in the world.
struct BoxShape {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
};

// A trigger volume on a node. It takes part in contacts while it is enabled and its node is active
// in the hierarchy. Made with node.Add<Collider>(world, shape); it leaves its TriggerWorld when
// destroyed.
class Collider final : private ActivationListener {
 public:
  enum class Kind { Sphere, Box };
  using ContactHandler = std::function<void(Collider& other)>;

  Collider(Node& node, TriggerWorld& world, const SphereShape& sphere);
  Collider(Node& node, TriggerWorld& world, const BoxShape& box);
  ~Collider();
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  Node& node() const { return *node_; }
  std::uint32_t id() const { return id_; }
  Kind kind() const { return kind_; }
  const SphereShape& sphere() const { return sphere_; }
  const BoxShape& box() const { return box_; }
  void SetShape(const SphereShape& sphere);
  void SetShape(const BoxShape& box);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True when the collider takes part in contacts right now.
  bool IsLive() const { return enabled_ && node_->activeInHierarchy(); }

  // A dynamic collider moves on its own (the ball, a moving obstacle) and is tested against every
  // other collider; two static colliders are never tested against each other. A static
  // collider's pose is taken when it becomes live: one moved while live must say Teleported().
  bool dynamic() const { return dynamic_; }
  void SetDynamic(bool dynamic) { dynamic_ = dynamic; }

  // Called once when a contact with `other` begins, after the physics step has found all contacts.
  void SetOnContactBegan(ContactHandler handler) { onContactBegan_ = std::move(handler); }

  // The node jumped: the next step must not sweep the sphere along the jump. Becoming active or
  // enabled, or not having been live in the previous step, has the same effect by itself.
  void Teleported() { hasPreviousPose_ = false; }

 private:
  friend class TriggerWorld;

  struct Pose {
    glm::vec3 center{0.0f};                      // world position of the shape's centre
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation of the node
    glm::vec3 halfExtents{0.0f};                 // box half extents in the world
    float radius = 0;                            // sphere radius in the world
  };
  // A sphere around everything the collider covers in this step (a sphere's sweep included),
  // so most pairs are told apart by one distance.
  glm::vec3 boundCenter_{0.0f};
  float boundRadius_ = 0;

  void OnActiveInHierarchyChanged(bool activeInHierarchy) override;
  Pose ComputePose() const;

  Node* node_;
  TriggerWorld* world_;
  std::uint32_t id_ = 0;
  Kind kind_;
  SphereShape sphere_;
  BoxShape box_;
  bool enabled_ = true;
  bool dynamic_ = false;
  ContactHandler onContactBegan_;

  // State kept by the world between steps.
  Pose previousPose_;
  Pose currentPose_;
  bool hasPreviousPose_ = false;
  bool liveThisStep_ = false;
  bool contactsBroken_ = false;  // went inactive or disabled since the last step
};

}  // namespace marivex
