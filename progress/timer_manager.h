#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "progress/local_date.h"

namespace marivex {

// The game's one-second heartbeat for countdown displays: screens that show a running countdown
// register a callback once, and every second of game time all registered callbacks run, in the
// order they were registered, for as long as the manager lives.
//
// Each tick is a routine that waits a second, starts the next tick and then runs the callbacks,
// so a slow callback does not push the next tick back.
class TimerManager {
 public:
  // Argument of GetTime and SaveTime, which keep nothing.
  enum class DataType : std::int32_t { Power = 0, PKPoint = 1 };
  using OnUpdateTimer = std::function<void()>;

  static constexpr float kTickSeconds = 1.0f;  // of game time

  // `routines` runs the ticks on the game clock and must outlive the manager. Sets Instance.
  explicit TimerManager(RoutineScheduler& routines);
  // Stops the ticks and clears Instance.
  ~TimerManager();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  static TimerManager* Instance() { return instance; }

  // Starts the chain of ticks. Called once at start-up.
  void Init();
  // Registers a callback for every tick; registering it twice runs it twice a tick. One added
  // during a tick runs from the next tick on.
  Event<>::Id AddOnUpdate(OnUpdateTimer eventFunction);
  // Calls every registered callback in the order of registration.
  void OnUpdate();
  // Starts one more chain of ticks beside the first, which doubles the tick rate.
  void UpdateCountdown();

  static TimeSpan GetSpan(LocalTime current, LocalTime mark) { return current - mark; }
  void GetTime(DataType /*type*/) {}
  void SaveTime(DataType /*type*/, LocalTime /*dataTime*/) {}

  std::int64_t ticks() const { return ticks_; }

 private:
  Routine Tick();

  static TimerManager* instance;

  RoutineScheduler& routines_;
  Event<> onUpdateTimer;
  std::int64_t ticks_ = 0;
};

namespace TimeUtil {
// Whole days from 1970-01-01 00:00:00 to `now` on the local clock; the part of a day is dropped.
std::int32_t GetTimeSpanDays(LocalTime now = SystemLocalNow());
}  // namespace TimeUtil

}  // namespace marivex
