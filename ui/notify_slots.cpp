/*
 * Gives out slots, ages them and works out each one's look from its age alone.
 */
#include "ui/notify_slots.h"

#include <algorithm>

namespace marivex {

int NotifySlots::Take() {
  for (int i = 0; i < TEXT_COUNT; ++i) {
    if (!slots_[static_cast<std::size_t>(i)].used) {
      Start(i);
      return i;
    }
  }
  return -1;
}

void NotifySlots::Start(int index) {
  if (index < 0 || index >= TEXT_COUNT) return;
  // A running slot loses its age and starts over.
  slots_[static_cast<std::size_t>(index)] = Slot{true, 0.0f};
}

void NotifySlots::Advance(float deltaSeconds) {
  for (Slot& slot : slots_) {
    if (!slot.used) continue;
    slot.age += deltaSeconds;
    // A life ends at 1.8 s with the rise; the fade out was over at 1.6 s.
    if (slot.age >= kLifeSeconds) slot = Slot{};
  }
}

void NotifySlots::StopAll() {
  slots_.fill(Slot{});
}

bool NotifySlots::AnyUsed() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.used; });
}

NotifySlots::Look NotifySlots::LookOf(int index) const {
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  Look look;
  if (!slot.used) return look;
  const float in = std::clamp(slot.age / kFadeInSeconds, 0.0f, 1.0f);
  look.scale = kStartScale + (1.0f - kStartScale) * in;
  // Negative until 1.3 s, which keeps alpha on the fade in. At 1.45 s it is 0.15, so alpha is 0.5
  // and the rise 50 * 0.3 = 15 units.
  const float leaving = slot.age - kFadeInSeconds - kHoldSeconds;
  const float out = std::clamp(leaving / kFadeOutSeconds, 0.0f, 1.0f);
  look.alpha = leaving > 0 ? 1.0f - out : in;
  look.rise = kRiseUnits * std::clamp(leaving / kRiseSeconds, 0.0f, 1.0f);
  return look;
}

}  // namespace marivex
