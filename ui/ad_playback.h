#pragma once

#include <functional>

namespace marivex {

// What the screens need of advertisement playback; the application plugs the game's ad layer
// in behind it.
class AdPlayback {
 public:
  enum class Kind { RewardAd = 0, Interstitial = 1 };
  using Callback = std::function<void()>;

  virtual ~AdPlayback() = default;
  virtual bool CanShow(Kind kind) = 0;
  // Exactly one of the callbacks follows a showing; none when nothing could be shown.
  virtual void Show(Callback onFinished, Callback onSkipped, Callback onFailed, Kind kind) = 0;
  // True from the moment an advertisement opened until its outcome has been reported.
  virtual bool IsShowing() const = 0;
};

}  // namespace marivex
