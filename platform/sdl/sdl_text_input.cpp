#include "platform/sdl/sdl_text_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace marivex {

SdlTextInput::SdlTextInput() {
  // Long compositions (Chinese phrases) arrive whole rather than cut at 32 bytes.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_StopTextInput();
}

void SdlTextInput::StartTextInput(glm::vec2 screenMin, glm::vec2 screenMax) {
  // SDL takes whole numbers as corner and size: x from 10.5 to 30 gives 10 and a width of 20.
  SDL_Rect rect{static_cast<int>(std::floor(screenMin.x)),
                static_cast<int>(std::floor(screenMin.y)),
                static_cast<int>(std::ceil(screenMax.x - screenMin.x)),
                static_cast<int>(std::ceil(screenMax.y - screenMin.y))};
  // Given before the start, so the input method knows the place when it opens.
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
  active_ = true;
}

void SdlTextInput::StopTextInput() {
  SDL_StopTextInput();
  active_ = false;
}

bool ForwardTextEvent(const SDL_Event& event, ui::TextInputSink& sink) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      sink.OnTextInput(event.text.text);
      return true;
    case SDL_TEXTEDITING:
      sink.OnTextEditing(event.edit.text, event.edit.start);
      return true;
    case SDL_TEXTEDITING_EXT:
      // SDL hands this text over to whoever reads the event; it is read only here.
      sink.OnTextEditing(event.editExt.text != nullptr ? event.editExt.text : "",
                         event.editExt.start);
      // The text is gone after this, so the sink must not keep the pointer.
      SDL_free(event.editExt.text);
      return true;
    case SDL_KEYDOWN: {
      // Without text input these keys belong to the game, and Escape goes on to the host.
      if (!SDL_IsTextInputActive()) return false;
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
          sink.OnEditKey(ui::EditKey::Backspace);
          return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
          sink.OnEditKey(ui::EditKey::Enter);
          return true;
        case SDL_SCANCODE_ESCAPE:
          sink.OnEditKey(ui::EditKey::Escape);
          return true;
        // Letter keys are declined here, as their text arrives separately as SDL_TEXTINPUT.
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

void PushTextInput(std::string_view utf8) {
  constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    std::size_t piece = std::min(utf8.size(), kRoom);
    // Back to the first byte of the character that would be cut.
    while (piece < utf8.size() && piece > 0 &&
           (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80)
      --piece;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, utf8.data(), piece);
    SDL_PushEvent(&event);
    utf8.remove_prefix(piece);
  }
}

}  // namespace marivex
