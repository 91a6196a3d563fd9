#pragma once

#include <functional>

#include "run/autopilot.h"
#include "run/game_controller.h"
#include "run/world.h"
#include "screens_rig.h"

namespace marivex::testing_screens {

// Plays with the autopilot until the tutorial layer shows, at most `seconds`; `eachFrame` runs
// before every frame of play. The steering finger then leaves the screen, as a player's does
// before tapping.
inline bool PlayToTheNextStop(ScreensRig& rig, Autopilot& pilot, const ui::UiObject& guideLayer,
                              float seconds, const std::function<void()>& eachFrame = {}) {
  bool stopped = false;
  for (float t = 0; t < seconds && !stopped; t += ScreensRig::kFrame) {
    stopped = guideLayer.activeSelf();
    if (stopped) break;
    if (eachFrame) eachFrame();
    if (!rig.world().controller().isPause) pilot.Steer();
    rig.host().Frame(ScreensRig::kFrame);
  }
  stopped = stopped || guideLayer.activeSelf();
  PointerInput& pointer = rig.host().input();
  if (stopped && pointer.held) {
    pointer.held = false;
    pointer.released = true;
    rig.host().Frame(ScreensRig::kFrame);
  }
  return stopped;
}

}  // namespace marivex::testing_screens
