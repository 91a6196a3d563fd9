#pragma once

#include <memory>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace marivex {

struct WindowOptions {
  std::string title = "Marivex";
  int width = 540;   // window pixels; portrait like a phone
  int height = 960;  // window pixels
  bool fullscreen = false;
  bool vsync = true;
};

// The game window and its OpenGL context: 3.3 core, or ES 3.0 in a build made for it. SDL's
// offscreen video driver gives a window with no display at all (how CI draws).
class SdlWindow {
 public:
  // Opens the window; null with `error` saying why when SDL or an OpenGL context cannot be had.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  glm::ivec2 size() const;          // window pixels (input coordinates)
  glm::ivec2 drawableSize() const;  // framebuffer pixels (may differ on high-density screens)
  bool fullscreen() const;
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  bool vsync() const { return vsync_; }

  // Shows the frame just drawn.
  void Present();

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace marivex
