#include "platform/scene/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/trigger_world.h"

namespace marivex {

Collider::Collider(Node& node, TriggerWorld& world, const SphereShape& sphere)
    : node_(&node), world_(&world), kind_(Kind::Sphere), sphere_(sphere) {
  node_->AddActivationListener(this);
  world_->Register(*this);
}

Collider::Collider(Node& node, TriggerWorld& world, const BoxShape& box)
    : node_(&node), world_(&world), kind_(Kind::Box), box_(box) {
  node_->AddActivationListener(this);
  world_->Register(*this);
}

Collider::~Collider() {
  node_->RemoveActivationListener(this);
  if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::SetShape(const SphereShape& sphere) {
  kind_ = Kind::Sphere;
  sphere_ = sphere;
}

void Collider::SetShape(const BoxShape& box) {
  kind_ = Kind::Box;
  box_ = box;
}

void Collider::SetEnabled(bool enabled) {
  if (enabled && !enabled_) Teleported();
  if (!enabled && enabled_) contactsBroken_ = true;
  enabled_ = enabled;
}

void Collider::OnActiveInHierarchyChanged(bool activeInHierarchy) {
  // A node switched off and on again between two steps (a pooled obstacle placed anew) has moved
  // without sweeping there.
  if (activeInHierarchy) {
    Teleported();
  } else {
    contactsBroken_ = true;
  }
}

Collider::Pose Collider::ComputePose() const {
  // One walk up the parents gives the world matrix; rotation and scale are read off it.
  Pose pose;
  const glm::mat4 world = node_->localToWorld();
  const glm::vec3 scale{glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                        glm::length(glm::vec3(world[2]))};
  pose.rotation = node_->rotation();
  const glm::vec3 center = kind_ == Kind::Sphere ? sphere_.center : box_.center;
  pose.center = glm::vec3(world * glm::vec4(center, 1.0f));
  if (kind_ == Kind::Sphere) {
    pose.radius = sphere_.radius * std::max({scale.x, scale.y, scale.z});
  } else {
    pose.halfExtents = box_.halfExtents * scale;
  }
  return pose;
}

}  // namespace marivex
