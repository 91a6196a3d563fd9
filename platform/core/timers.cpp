/*
 * Keeps pending calls as pointers to pooled entries and runs the due ones from Update. An id of 0
 * marks an entry as dead: cancelling or finishing a single call only sets that, and the outermost
 * Update later hands the entry back to free_. A call may therefore cancel or add timers while
 * Update walks the list.
 */
#include "platform/core/timers.h"

#include <algorithm>
#include <utility>

namespace marivex {

Timers::Entry* Timers::NewEntry() {
  if (free_.empty()) {
    storage_.push_back(std::make_unique<Entry>());
    return storage_.back().get();
  }
  Entry* entry = free_.back();
  free_.pop_back();
  return entry;
}

Timers::Id Timers::Invoke(float delaySeconds, std::function<void()> call, const void* owner) {
  return InvokeRepeating(delaySeconds, 0, std::move(call), owner);
}

Timers::Id Timers::InvokeRepeating(float delaySeconds, float intervalSeconds,
                                   std::function<void()> call, const void* owner) {
  Entry* entry = NewEntry();
  *entry = {++lastId_, clock_.time + delaySeconds, intervalSeconds, std::move(call), owner};
  entries_.push_back(entry);
  return entry->id;
}

void Timers::Cancel(Id id) {
  for (Entry* entry : entries_) {
    if (entry->id == id) entry->id = 0;
  }
}

void Timers::CancelOwner(const void* owner) {
  for (Entry* entry : entries_) {
    if (entry->owner == owner) entry->id = 0;
  }
}

void Timers::Update() {
  ++updating_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry* entry = entries_[i];
    if (entry->id == 0 || clock_.time < entry->dueAt) continue;
    if (entry->interval > 0) {
      // Advances from the due time, not from now: due at 1.0 with interval 0.5 and run at 2.2, it
      // is next due at 1.5, so missed runs follow one per Update.
      entry->dueAt += entry->interval;
    } else {
      entry->id = 0;
    }
    entry->call();
  }
  --updating_;
  if (updating_ != 0) return;
  std::erase_if(entries_, [this](Entry* entry) {
    if (entry->id != 0) return false;
    // Destroys the captures now instead of when the entry is reused.
    entry->call = nullptr;
    free_.push_back(entry);
    return true;
  });
}

std::size_t Timers::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry* e) { return e->id != 0; }));
}

}  // namespace marivex
