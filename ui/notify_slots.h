#pragma once

#include <array>
#include <cstddef>

namespace marivex {

// The timing of the fading notifications: six slots, each running one notification through
// "grow and fade in, hold, rise and fade out". The look of a slot is a function of its age, so
// the notification widget only applies it; nothing is allocated while notifications run.
class NotifySlots {
 public:
  static constexpr int TEXT_COUNT = 6;
  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kHoldSeconds = 1.0f;
  static constexpr float kFadeOutSeconds = 0.3f;
  static constexpr float kRiseSeconds = 0.5f;  // starts with the fade out
  static constexpr float kLifeSeconds = kFadeInSeconds + kHoldSeconds + kRiseSeconds;
  static constexpr float kStartScale = 0.3f;
  static constexpr float kRiseUnits = 50.0f;  // reference units

  struct Look {
    float alpha = 0;
    float scale = kStartScale;
    float rise = 0;  // reference units above the start position
  };

  // Takes the lowest free slot; -1 when all six are in use (the text is dropped).
  int Take();
  // Starts slot `index` from the beginning, whether it was free or not.
  void Start(int index);
  // Ages every running slot; a slot whose notification has ended is free again.
  void Advance(float deltaSeconds);
  // Frees every slot where it stands.
  void StopAll();

  bool used(int index) const { return slots_[static_cast<std::size_t>(index)].used; }
  bool AnyUsed() const;
  Look LookOf(int index) const;

 private:
  struct Slot {
    bool used = false;
    float age = 0;  // seconds since the notification started
  };
  std::array<Slot, TEXT_COUNT> slots_{};
};

}  // namespace marivex
