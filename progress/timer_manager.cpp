/*
 * Raises an update event at a fixed interval through a chain of routines, each starting its
 * successor before it notifies the listeners. Every call to Init or UpdateCountdown starts a
 * further chain.
 */
#include "progress/timer_manager.h"

#include <chrono>
#include <utility>

namespace marivex {

TimerManager* TimerManager::instance = nullptr;

TimerManager::TimerManager(RoutineScheduler& routines) : routines_(routines) {
  instance = this;
}

TimerManager::~TimerManager() {
  // Pending ticks use this object's members, so they must stop before it goes.
  routines_.StopOwner(this);
  if (instance == this) instance = nullptr;
}

void TimerManager::Init() {
  routines_.Start(Tick(), this);
}

void TimerManager::UpdateCountdown() {
  routines_.Start(Tick(), this);
}

Event<>::Id TimerManager::AddOnUpdate(OnUpdateTimer eventFunction) {
  return onUpdateTimer.Add(std::move(eventFunction));
}

void TimerManager::OnUpdate() {
  onUpdateTimer.Invoke();
}

Routine TimerManager::Tick() {
  co_await WaitSeconds{kTickSeconds};
  routines_.Start(Tick(), this);
  ++ticks_;
  OnUpdate();
}

std::int32_t TimeUtil::GetTimeSpanDays(LocalTime now) {
  // Floor makes the day number change at local midnight.
  return static_cast<std::int32_t>(
      std::chrono::floor<std::chrono::days>(now).time_since_epoch().count());
}

}  // namespace marivex
