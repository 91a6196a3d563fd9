#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/collider.h"

namespace marivex {

// Finds the trigger contacts between colliders once per physics step (0.02 s) and reports each
// contact once when it begins. A sphere is swept from where it was in the previous step to where
// it is now, so a ball moving several box depths per step still meets the box it passed through.
// Box against box is tested at the current poses.
//
// Handlers run after all contacts of the step are found, in a fixed order (by collider ids); a
// contact whose colliders stopped being live during earlier handlers of the same step is dropped.
// A handler may deactivate, disable or destroy other colliders, but not destroy its own.
// Once its buffers have grown, a step allocates nothing.
class TriggerWorld {
 public:
  TriggerWorld() = default;
  ~TriggerWorld();
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;

  void Step();

  // Whether the two colliders touched in the last step.
  bool IsTouching(const Collider& a, const Collider& b) const;
  std::size_t colliderCount() const { return colliders_.size(); }
  // Contacts that began in the last step (each reported to both colliders).
  std::size_t contactsBegunLastStep() const { return begunLastStep_; }

 private:
  friend class Collider;
  struct Contact {
    std::uint64_t key;
    Collider* first;  // the lower id
    Collider* second;
  };

  static bool Touching(const Collider& a, const Collider& b);
  static void UpdateBound(Collider& collider);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void UpdatePoses();
  void FindTouchingPairs();
  void CollectBegunContacts();
  void DispatchBegunContacts();

  std::vector<Collider*> colliders_;
  std::vector<std::uint64_t> touching_;  // pair keys of the last step, sorted
  std::vector<Collider*> movingLive_;    // this step's live dynamic colliders
  std::vector<Contact> touchingNow_;     // this step's pairs, sorted by key
  std::vector<Contact> begun_;           // contacts to report; pointers nulled on removal
  std::uint32_t lastId_ = 0;
  std::size_t begunLastStep_ = 0;
};

}  // namespace marivex
