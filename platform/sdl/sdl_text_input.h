#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/ui/text_input.h"

namespace marivex {

// The window's keyboard text and input method for the UI's text fields: SDL takes text only
// while a field has the focus (so typed keys do not turn into text elsewhere), with the
// field's rectangle as where the input method puts its candidates.
class SdlTextInput final : public ui::TextInputHost {
 public:
  // Stops SDL's text input, which desktop SDL starts on its own.
  SdlTextInput();
  void StartTextInput(glm::vec2 screenMin, glm::vec2 screenMax) override;
  void StopTextInput() override;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Hands SDL_TEXTINPUT, SDL_TEXTEDITING(_EXT) and, while text input is on, the Backspace, Enter
// and Escape keys to `sink`. True when the event was one of these (the host then does nothing
// else with it). The text of an SDL_TEXTEDITING_EXT event is freed here, as SDL asks.
bool ForwardTextEvent(const SDL_Event& event, ui::TextInputSink& sink);

// Queues `utf8` as the SDL_TEXTINPUT events a keyboard would send for it (in pieces that fit an
// event, cut between characters), so typing by script takes the keyboard's own way in.
void PushTextInput(std::string_view utf8);

}  // namespace marivex
