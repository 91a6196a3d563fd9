#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/clock.h"

namespace marivex {

// Delayed and repeating calls on game time, run from the frame loop on the main thread.
class Timers {
 public:
  using Id = std::uint64_t;

  // Calls made up front: a game keeps a handful pending, so scheduling one never allocates.
  static constexpr int kPreparedEntries = 32;

  explicit Timers(const Clock& clock) : clock_(clock) {
    entries_.reserve(64);
    free_.reserve(64);
    for (int i = 0; i < kPreparedEntries; ++i) {
      storage_.push_back(std::make_unique<Entry>());
      free_.push_back(storage_.back().get());
    }
  }

  // Calls `call` once, `delay` seconds of game time from now.
  Id Invoke(float delaySeconds, std::function<void()> call, const void* owner = nullptr);
  // Calls `call` after `delay` seconds and then every `interval` seconds.
  Id InvokeRepeating(float delaySeconds, float intervalSeconds, std::function<void()> call,
                     const void* owner = nullptr);
  void Cancel(Id id);
  void CancelOwner(const void* owner);

  // Runs the calls that are due; a call due several times in one long frame runs once per frame.
  void Update();
  std::size_t Count() const;

 private:
  struct Entry {
    Id id;
    float dueAt;     // seconds of game time
    float interval;  // seconds; 0 = once
    std::function<void()> call;
    const void* owner;
  };

  Entry* NewEntry();

  const Clock& clock_;
  // Entries keep their addresses (a call may add timers while it runs) and are recycled, so
  // timers set during play do not touch the heap once the pool has grown.
  std::vector<std::unique_ptr<Entry>> storage_;
  std::vector<Entry*> free_;
  std::vector<Entry*> entries_;
  Id lastId_ = 0;
  int updating_ = 0;
};

}  // namespace marivex
