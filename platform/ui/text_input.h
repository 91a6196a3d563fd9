#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace marivex::ui {

// Keys a text field acts on.
enum class EditKey { Backspace, Enter, Escape };

// What the window's keyboard and input method hand the UI: committed text, the composition an
// input method is building (shown in the field until committed), and editing keys. The window's
// host (platform/sdl) feeds it from SDL_TEXTINPUT, SDL_TEXTEDITING and key events.
class TextInputSink {
 public:
  virtual void OnTextInput(std::string_view utf8) = 0;
  // `cursor` is the input method's caret in the composition, in characters; an empty
  // composition ends it.
  virtual void OnTextEditing(std::string_view composition, int cursor) = 0;
  virtual void OnEditKey(EditKey key) = 0;

 protected:
  ~TextInputSink() = default;
};

// What the UI asks of the window while a text field has the focus: start taking text (with the
// field's rectangle in screen pixels, where an input method places its candidate list), and stop.
class TextInputHost {
 public:
  virtual void StartTextInput(glm::vec2 screenMin, glm::vec2 screenMax) = 0;
  virtual void StopTextInput() = 0;

 protected:
  ~TextInputHost() = default;
};

}  // namespace marivex::ui
