#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/routine.h"

namespace marivex {

class RoutineScheduler;
class SceneLoader;

// What the loading screen does on every showing: hide the world behind an opaque backdrop,
// load the run scene in the background, and leave for the home face 0.5 s after the load is
// done, even when it was done at once.
class LoadingSequence {
 public:
  static constexpr float ENDING_TIME = 0.5f;  // seconds between the load's end and the home face
  static constexpr const char* kSceneName = "Main";

  struct Hooks {
    std::function<void()> applyBackdrop;  // make the backdrop fully opaque
    std::function<void()> enterGame;      // show the home face
  };

  LoadingSequence(RoutineScheduler& routines, SceneLoader& loader, Hooks hooks)
      : routines_(routines), loader_(loader), hooks_(std::move(hooks)) {}
  ~LoadingSequence();
  LoadingSequence(const LoadingSequence&) = delete;
  LoadingSequence& operator=(const LoadingSequence&) = delete;

  // Starts the routine afresh (a running one is stopped first).
  void Start();
  void Stop();

  int32_t progress() const { return m_loadingProgress; }  // whole percent
  bool running() const { return running_; }

 private:
  Routine DoLoadGame();
  void ApplyBackdrop() const;

  RoutineScheduler& routines_;
  SceneLoader& loader_;
  Hooks hooks_;
  int32_t m_loadingProgress = 0;
  bool running_ = false;
};

}  // namespace marivex
