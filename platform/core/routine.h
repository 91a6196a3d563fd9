#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/clock.h"

namespace marivex {

// Work that waits across frames, written as a C++20 coroutine:
//
//   Routine Build() {
//     co_await NextFrame{};
//     co_await WaitSeconds{0.2f};
//   }
//
// A routine runs at once up to its first wait when started, then resumes once per frame in the
// order routines were started. Coroutine frames come from a recycling pool so starting routines
// during play does not touch the heap once the pool has warmed up.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    std::int64_t waitFrame = 0;   // frame in which the routine suspended
    float resumeAt = 0;           // game time, seconds, for Wait::Seconds
    std::function<bool()> until;  // condition for Wait::Until
    std::exception_ptr error;
    const Clock* clock = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size);
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle handle = handle_;
    handle_ = {};
    return handle;
  }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;  // of scaled game time
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;  // checked once per frame
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};

// Owns running routines. Objects that start routines pass themselves as the owner and call
// StopOwner when they die, so no routine outlives the object it works on.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {
    entries_.reserve(256);
    running_.reserve(16);
  }
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait; keeps it if it has not finished.
  void Start(Routine routine, const void* owner = nullptr);
  void StopOwner(const void* owner);
  void StopAll();

  // The routines phase of a frame (after update) and the end of the frame (after render).
  void ResumeFrame();
  void ResumeEndOfFrame();

  std::size_t Count() const;

 private:
  struct Entry {
    Routine::Handle handle;
    const void* owner;
    bool stopRequested;
  };
  bool Ready(const Routine::promise_type& promise, bool endOfFrame) const;
  bool IsRunning(Routine::Handle handle) const;
  void Resume(std::size_t index);
  void ResumePass(bool endOfFrame);
  void Compact();

  const Clock& clock_;
  std::vector<Entry> entries_;
  std::vector<Routine::Handle> running_;  // routines inside resume(), innermost last
  int resuming_ = 0;
};

}  // namespace marivex
