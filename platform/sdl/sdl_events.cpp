/*
 * Drains SDL's queue into HostEvents and the pointer feed. An event is offered to the text sink
 * first, and only what it declines reaches the window, key, mouse and touch cases. The held finger
 * is remembered between events, so a drag can span many frames.
 */
#include "platform/sdl/sdl_events.h"

#include "platform/sdl/sdl_text_input.h"

namespace marivex {

namespace {

std::optional<HostKey> KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_F11:
      return HostKey::ToggleFullscreen;
    case SDLK_F12:
      return HostKey::Screenshot;
    case SDLK_ESCAPE:
      return HostKey::Escape;
    default:
      return std::nullopt;
  }
}

}  // namespace

void SdlEventPump::Poll(HostEvents& events) {
  events.Clear();
  // Refreshed before the drain, because finger positions are scaled by the feed's screen size.
  UpdateScreenSize();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event, events);
}

void SdlEventPump::Handle(const SDL_Event& event, HostEvents& events) {
  // A text field with the focus takes its text and editing keys before the game sees them.
  if (textSink_ != nullptr && ForwardTextEvent(event, *textSink_)) return;
  switch (event.type) {
    case SDL_QUIT:
      events.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        events.resized = true;
        UpdateScreenSize();
      }
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is ignored, or holding F11 would report the toggle again and again.
      if (event.key.repeat == 0) {
        if (const std::optional<HostKey> key = KeyOf(event.key.keysym.sym))
          events.keys.push_back(*key);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        feed_->Down(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      else
        feed_->Up(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEMOTION:
      // While a finger steers, a real mouse must not pull the pointer away.
      if (event.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      feed_->Move(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(event.tfinger);
      break;
    default:
      break;
  }
}

// Touch positions come as fractions of the window; only the first finger down steers.
void SdlEventPump::HandleFinger(const SDL_TouchFingerEvent& finger) {
  // A finger at 0.25 across a window 800 wide is at x 200.
  const float x = finger.x * feed_->input().screenWidth;
  const float y = finger.y * feed_->input().screenHeight;
  if (finger.type == SDL_FINGERDOWN) {
    if (fingerDown_) return;
    fingerDown_ = true;
    primaryFinger_ = finger.fingerId;
    feed_->Down(x, y);
    return;
  }
  // When the steering finger lifts, another one still down does not take over; it has to touch
  // anew.
  if (!fingerDown_ || finger.fingerId != primaryFinger_) return;
  if (finger.type == SDL_FINGERMOTION) {
    feed_->Move(x, y);
  } else {
    fingerDown_ = false;
    feed_->Up(x, y);
  }
}

void SdlEventPump::UpdateScreenSize() {
  if (window_ == nullptr) return;
  int width = 0, height = 0;
  // Window units rather than drawable pixels, as mouse events use the same units.
  SDL_GetWindowSize(window_, &width, &height);
  feed_->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace marivex
