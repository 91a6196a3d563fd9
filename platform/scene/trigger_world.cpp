#include "platform/scene/trigger_world.h"

#include <algorithm>

#include "platform/scene/collision_math.h"

namespace marivex {

namespace {

std::uint64_t PairKey(std::uint32_t lowerId, std::uint32_t higherId) {
  return (static_cast<std::uint64_t>(lowerId) << 32) | higherId;
}

collision::OrientedBox WorldBox(const glm::vec3& center, const glm::quat& rotation,
                                const glm::vec3& halfExtents) {
  return {center, rotation, halfExtents};
}

// The sphere's path in the box's frame. The box is taken where it is now: boxes move slowly, and a
// recycled box that jumped down the road must not drag a path through the ball.
bool SphereMeetsBox(glm::vec3 sphereFrom, glm::vec3 sphereTo, float radius, glm::vec3 boxCenter,
                    glm::quat boxRotation, glm::vec3 halfExtents) {
  const glm::quat toBox = glm::inverse(boxRotation);
  return collision::SweptSphereTouchesBox(toBox * (sphereFrom - boxCenter),
                                          toBox * (sphereTo - boxCenter), radius, halfExtents);
}

}  // namespace

TriggerWorld::~TriggerWorld() {
  for (Collider* collider : colliders_) collider->world_ = nullptr;
}

void TriggerWorld::Register(Collider& collider) {
  collider.id_ = ++lastId_;
  colliders_.push_back(&collider);
  // The step's buffers grow with the colliders, not during a step: a pair list as long as
  // two contacts per collider covers every scene the game makes.
  const std::size_t count = colliders_.size();
  movingLive_.reserve(count);
  touchingNow_.reserve(2 * count);
  touching_.reserve(2 * count);
  begun_.reserve(2 * count);
}

void TriggerWorld::Unregister(Collider& collider) {
  std::erase(colliders_, &collider);
  // A collider destroyed by an earlier handler of this step gets no later report, nor gives one.
  for (Contact& contact : begun_) {
    if (contact.first == &collider || contact.second == &collider) {
      contact.first = nullptr;
      contact.second = nullptr;
    }
  }
}

bool TriggerWorld::IsTouching(const Collider& a, const Collider& b) const {
  const std::uint64_t key = PairKey(std::min(a.id(), b.id()), std::max(a.id(), b.id()));
  return std::binary_search(touching_.begin(), touching_.end(), key);
}

void TriggerWorld::Step() {
  UpdatePoses();
  FindTouchingPairs();
  CollectBegunContacts();
  for (Collider* collider : colliders_) {
    if (!collider->liveThisStep_) continue;
    collider->previousPose_ = collider->currentPose_;
    collider->hasPreviousPose_ = true;
  }
  DispatchBegunContacts();
}

void TriggerWorld::UpdatePoses() {
  for (Collider* collider : colliders_) {
    collider->liveThisStep_ = collider->IsLive();
    if (!collider->liveThisStep_) {
      collider->hasPreviousPose_ = false;
      continue;
    }
    // A static collider stands where it stood when it became live; only a moving one, or one
    // that has jumped, is measured again.
    if (!collider->dynamic_ && collider->hasPreviousPose_) continue;
    collider->currentPose_ = collider->ComputePose();
    if (!collider->hasPreviousPose_) collider->previousPose_ = collider->currentPose_;
    UpdateBound(*collider);
  }
}

void TriggerWorld::UpdateBound(Collider& collider) {
  const auto& now = collider.currentPose_;
  if (collider.kind() == Collider::Kind::Box) {
    collider.boundCenter_ = now.center;
    collider.boundRadius_ = glm::length(now.halfExtents);
    return;
  }
  const glm::vec3 from = collider.previousPose_.center;
  collider.boundCenter_ = 0.5f * (from + now.center);
  collider.boundRadius_ = now.radius + 0.5f * glm::distance(from, now.center);
}

bool TriggerWorld::Touching(const Collider& a, const Collider& b) {
  const glm::vec3 apart = a.boundCenter_ - b.boundCenter_;
  const float reach = a.boundRadius_ + b.boundRadius_;
  if (glm::dot(apart, apart) > reach * reach) return false;
  const auto& nowA = a.currentPose_;
  const auto& nowB = b.currentPose_;
  if (a.kind() == Collider::Kind::Box && b.kind() == Collider::Kind::Box) {
    return collision::BoxesOverlap(WorldBox(nowA.center, nowA.rotation, nowA.halfExtents),
                                   WorldBox(nowB.center, nowB.rotation, nowB.halfExtents));
  }
  if (a.kind() == Collider::Kind::Sphere && b.kind() == Collider::Kind::Sphere) {
    // Both may move: follow one in the frame of the other.
    return collision::SegmentComesWithin(a.previousPose_.center - b.previousPose_.center,
                                         nowA.center - nowB.center, nowA.radius + nowB.radius);
  }
  const Collider& sphere = a.kind() == Collider::Kind::Sphere ? a : b;
  const Collider& box = a.kind() == Collider::Kind::Sphere ? b : a;
  return SphereMeetsBox(sphere.previousPose_.center, sphere.currentPose_.center,
                        sphere.currentPose_.radius, box.currentPose_.center,
                        box.currentPose_.rotation, box.currentPose_.halfExtents);
}

void TriggerWorld::FindTouchingPairs() {
  touchingNow_.clear();
  // Only pairs with a moving collider can touch, and there are few of those: each is tested
  // against every live collider, a pair of two moving ones once.
  movingLive_.clear();
  for (Collider* collider : colliders_) {
    if (collider->liveThisStep_ && collider->dynamic_) movingLive_.push_back(collider);
  }
  for (Collider* moving : movingLive_) {
    for (Collider* other : colliders_) {
      if (other == moving || !other->liveThisStep_) continue;
      if (other->dynamic_ && other->id_ < moving->id_) continue;  // seen from the other side
      if (!Touching(*moving, *other)) continue;
      Collider* lower = moving->id_ < other->id_ ? moving : other;
      Collider* higher = lower == moving ? other : moving;
      touchingNow_.push_back({PairKey(lower->id_, higher->id_), lower, higher});
    }
  }
  std::sort(touchingNow_.begin(), touchingNow_.end(),
            [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void TriggerWorld::CollectBegunContacts() {
  begun_.clear();
  auto before = touching_.begin();
  for (const Contact& contact : touchingNow_) {
    while (before != touching_.end() && *before < contact.key) ++before;
    // A pair whose collider went off in between has parted, even if it is back in place now.
    const bool wasTouching = before != touching_.end() && *before == contact.key &&
                             !contact.first->contactsBroken_ && !contact.second->contactsBroken_;
    if (!wasTouching) begun_.push_back(contact);
  }
  for (Collider* collider : colliders_) collider->contactsBroken_ = false;
  touching_.clear();
  for (const Contact& contact : touchingNow_) touching_.push_back(contact.key);
  touchingNow_.clear();
  begunLastStep_ = begun_.size();
}

void TriggerWorld::DispatchBegunContacts() {
  for (std::size_t i = 0; i < begun_.size(); ++i) {
    // Both ends must still take part: an earlier handler may have switched one of them off.
    if (begun_[i].first == nullptr || !begun_[i].first->IsLive() || !begun_[i].second->IsLive()) {
      continue;
    }
    if (begun_[i].first->onContactBegan_) begun_[i].first->onContactBegan_(*begun_[i].second);
    if (begun_[i].first == nullptr) continue;  // the other one was destroyed meanwhile
    if (begun_[i].second->onContactBegan_) begun_[i].second->onContactBegan_(*begun_[i].first);
  }
  begun_.clear();
}

}  // namespace marivex
