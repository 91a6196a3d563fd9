#pragma once

#include <optional>
#include <string_view>

#include "platform/core/input.h"

namespace marivex {

// Keys the window itself answers (the game sees only the pointer).
enum class HostKey { ToggleFullscreen, Screenshot, Escape };

// "F11", "F12" and "Escape" as a script or a key event names them; nothing for any other name.
std::optional<HostKey> HostKeyNamed(std::string_view name);

// Turns pointer events in window pixels (mouse, the first touch, a script) into the frame's
// PointerInput. A second press while the pointer is down, or a release while it is up, is
// ignored, so the edges the game sees always alternate.
class PointerFeed {
 public:
  explicit PointerFeed(PointerInput& input) : input_(&input) {}

  void Down(float x, float y);
  void Move(float x, float y);
  void Up(float x, float y);
  void SetScreenSize(float width, float height);

  const PointerInput& input() const { return *input_; }

 private:
  PointerInput* input_;
};

}  // namespace marivex
