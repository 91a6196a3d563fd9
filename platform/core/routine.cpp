/*
 * Runs coroutines across frames: an awaiter writes into the promise what the routine waits for,
 * and a pass over entries_ resumes those whose wait is over. Start takes the handle out of the
 * Routine, and from then on the scheduler destroys it, on completion, on a stop or in the
 * destructor. While resuming_ is above zero, callers up the stack hold indices into entries_, so
 * finished entries are only emptied, and Compact removes them later. The coroutine frames come
 * from a free list per size class.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace marivex {
namespace {

// Coroutine frames are recycled by size class (multiples of 64 bytes up to 2 KiB); larger frames
// go to the heap directly. Everything runs on the main thread, so no locking.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 32;

  void* Take(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) return ::operator new(size);
    if (FreeBlock* block = free_[cls]) {
      free_[cls] = block->next;
      return block;
    }
    // Allocates the whole class size rather than the size asked for, so that any later request of
    // the class fits the block.
    return ::operator new((cls + 1) * kGranule);
  }

  void Give(void* pointer, std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) {
      ::operator delete(pointer);
      return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    // The link is written into the dead frame itself, so the free list needs no storage of its
    // own.
    block->next = free_[cls];
    free_[cls] = block;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // 64 bytes gives class 0, 65 gives class 1 and 2048 gives class 31; 2049 gives 32, which is past
  // the pool.
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  std::array<FreeBlock*, kClasses> free_{};
};

FramePool& Pool() {
  static FramePool* pool = new FramePool();  // never destroyed: frames may die during exit
  return *pool;
}

void Suspend(Routine::Handle handle, Routine::Wait wait) {
  Routine::promise_type& promise = handle.promise();
  promise.wait = wait;
  promise.waitFrame = promise.clock ? promise.clock->frameCount : 0;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  return Pool().Take(size);
}
void Routine::promise_type::operator delete(void* pointer, std::size_t size) {
  Pool().Give(pointer, size);
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  Suspend(handle, Routine::Wait::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle handle) const noexcept {
  Suspend(handle, Routine::Wait::EndOfFrame);
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  Suspend(handle, Routine::Wait::Seconds);
  Routine::promise_type& promise = handle.promise();
  promise.resumeAt = (promise.clock ? promise.clock->time : 0) + seconds;
}

void WaitUntil::await_suspend(Routine::Handle handle) {
  Suspend(handle, Routine::Wait::Until);
  handle.promise().until = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

void RoutineScheduler::Start(Routine routine, const void* owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  // Must be set before the first resume, because the awaiters read the frame count and time from
  // it as they suspend.
  handle.promise().clock = &clock_;
  entries_.push_back({handle, owner, false});
  Resume(entries_.size() - 1);
  // A routine may start another while its own Resume still holds an index, so removal waits for
  // the outermost call.
  if (resuming_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(Routine::Handle handle) const {
  return std::find(running_.begin(), running_.end(), handle) != running_.end();
}

void RoutineScheduler::StopOwner(const void* owner) {
  for (Entry& entry : entries_) {
    if (!entry.handle || entry.owner != owner) continue;
    // A routine cannot be destroyed while it runs; it is destroyed when it next suspends.
    if (IsRunning(entry.handle)) {
      entry.stopRequested = true;
    } else {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
  if (resuming_ == 0) Compact();
}

void RoutineScheduler::StopAll() {
  for (Entry& entry : entries_) {
    if (!entry.handle) continue;
    if (IsRunning(entry.handle)) {
      entry.stopRequested = true;
    } else {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
  if (resuming_ == 0) Compact();
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

bool RoutineScheduler::Ready(const Routine::promise_type& promise, bool endOfFrame) const {
  switch (promise.wait) {
    case Routine::Wait::None:
      return !endOfFrame;
    case Routine::Wait::NextFrame:
      // A routine that suspended during the update of frame 7 is passed over by that frame's own
      // pass and resumes in frame 8.
      return !endOfFrame && clock_.frameCount > promise.waitFrame;
    case Routine::Wait::EndOfFrame:
      return endOfFrame;
    case Routine::Wait::Seconds:
      return !endOfFrame && clock_.time >= promise.resumeAt;
    case Routine::Wait::Until:
      // The condition is called last, and only in a later frame, as await_ready has already tested
      // it in the suspending one.
      return !endOfFrame && clock_.frameCount > promise.waitFrame && promise.until();
  }
  return false;
}

void RoutineScheduler::Resume(std::size_t index) {
  // Entries may move while the routine runs (it can start others), so only the index is kept.
  const Routine::Handle handle = entries_[index].handle;
  handle.promise().wait = Routine::Wait::None;
  // Releases whatever the condition captured before the routine goes on.
  handle.promise().until = nullptr;
  ++resuming_;
  running_.push_back(handle);
  handle.resume();
  running_.pop_back();
  --resuming_;
  Entry& entry = entries_[index];
  if (!entry.stopRequested && !handle.done()) return;
  // Taken out first, since destroying the frame also destroys the promise that holds it.
  std::exception_ptr error = std::exchange(handle.promise().error, nullptr);
  handle.destroy();
  entry.handle = {};
  entry.stopRequested = false;
  if (error) std::rethrow_exception(error);
}

void RoutineScheduler::ResumePass(bool endOfFrame) {
  // Routines started during this pass have already run their first step; they wait for the next.
  const std::size_t count = entries_.size();
  // Keeps the count above zero between the Resume calls, so that a Start or StopOwner inside one
  // cannot compact the list and shift the indices still to come.
  ++resuming_;
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = entries_[i];
    if (entry.handle && !entry.stopRequested && Ready(entry.handle.promise(), endOfFrame)) {
      Resume(i);
    }
  }
  --resuming_;
  if (resuming_ == 0) Compact();
}

void RoutineScheduler::ResumeFrame() {
  ResumePass(false);
}
void RoutineScheduler::ResumeEndOfFrame() {
  ResumePass(true);
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& entry) { return !entry.handle; });
}

}  // namespace marivex
