#pragma once

#include <vector>

#include <SDL.h>

#include "platform/input/pointer_feed.h"
#include "platform/ui/text_input.h"

namespace marivex {

// What the window's event queue said this frame, besides the pointer.
struct HostEvents {
  bool quit = false;  // the window was closed
  bool resized = false;
  std::vector<HostKey> keys;
  void Clear() {
    quit = resized = false;
    keys.clear();
  }
};

// Reads SDL's events: the left mouse button and the first finger drive the primary pointer
// (the mouse events SDL makes up from touches are dropped so a touch counts once).
class SdlEventPump {
 public:
  SdlEventPump(SDL_Window* window, PointerFeed& feed) : window_(window), feed_(&feed) {}

  // Where typed text and input-method compositions go (the UI's canvas); null drops them.
  void SetTextInputSink(ui::TextInputSink* sink) { textSink_ = sink; }

  // Drains the queue into the pointer and `events` (cleared first).
  void Poll(HostEvents& events);
  void Handle(const SDL_Event& event, HostEvents& events);

 private:
  void HandleFinger(const SDL_TouchFingerEvent& finger);
  void UpdateScreenSize();

  SDL_Window* window_;
  PointerFeed* feed_;
  bool fingerDown_ = false;
  SDL_FingerID primaryFinger_ = 0;
  ui::TextInputSink* textSink_ = nullptr;
};

}  // namespace marivex
