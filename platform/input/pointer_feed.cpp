/*
 * Updates a PointerInput that it does not own: each pointer event stores its position, and `held`
 * decides whether a press or release also raises its edge flag.
 */
#include "platform/input/pointer_feed.h"

namespace marivex {

std::optional<HostKey> HostKeyNamed(std::string_view name) {
  if (name == "F11") return HostKey::ToggleFullscreen;
  if (name == "F12") return HostKey::Screenshot;
  if (name == "Escape") return HostKey::Escape;
  return std::nullopt;
}

void PointerFeed::Down(float x, float y) {
  input_->x = x;
  input_->y = y;
  // A repeated press still moves the pointer but raises no second edge.
  if (input_->held) return;
  input_->held = true;
  input_->pressed = true;
}

void PointerFeed::Move(float x, float y) {
  input_->x = x;
  input_->y = y;
}

void PointerFeed::Up(float x, float y) {
  input_->x = x;
  input_->y = y;
  if (!input_->held) return;
  input_->held = false;
  input_->released = true;
}

void PointerFeed::SetScreenSize(float width, float height) {
  input_->screenWidth = width;
  input_->screenHeight = height;
}

}  // namespace marivex
