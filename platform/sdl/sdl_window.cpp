/*
 * Opens an SDL window with an OpenGL context and owns both until destruction. Open goes through
 * fixed steps: the video subsystem, context attributes, window, context, then the swap interval. A
 * failing step fills `error` and returns null, and the destructor clears up whatever was already
 * made.
 */
#include "platform/sdl/sdl_window.h"

#include "platform/core/log.h"
#include "platform/sdl/gl_api.h"

namespace marivex {

namespace {

// Has to run before SDL_CreateWindow, since SDL chooses the window's pixel format from these
// attributes.
void AskForContext() {
#ifdef MARIVEX_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

const char* ContextName() {
#ifdef MARIVEX_GLES
  return "OpenGL ES 3.0";
#else
  return "OpenGL 3.3 core";
#endif
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("No video: ") + SDL_GetError();
    return nullptr;
  }
  // Made only once the subsystems are up, because its destructor quits them.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  AskForContext();
  // With high DPI allowed, the drawable can have more pixels than the window has units, so size()
  // and drawableSize() may differ.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (window->window_ == nullptr) {
    error =
        std::string("The window cannot be opened with ") + ContextName() + ": " + SDL_GetError();
    return nullptr;
  }
  // The new context becomes current on this thread, which the swap interval and glGetString calls
  // below need.
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    error = std::string("No ") + ContextName() + " context can be had: " + SDL_GetError();
    return nullptr;
  }
  // Adaptive sync first (it tears rather than stalls on a late frame), plain vsync otherwise.
  window->vsync_ =
      options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  // Asked for outright, as the driver's default interval need not be 0.
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  log::Info(std::string("OpenGL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver " +
            SDL_GetCurrentVideoDriver());
  return window;
}

SdlWindow::~SdlWindow() {
  // The context goes before its window, and the subsystems last. Either pointer may be null after
  // a failed Open.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::size() const {
  glm::ivec2 size(0);
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

// The size to use for glViewport: an 800 x 600 window on a display scaled by 2 can give 1600 x
// 1200.
glm::ivec2 SdlWindow::drawableSize() const {
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

bool SdlWindow::fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for the desktop mode used
  // here too.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  // A flag of 0 means windowed. On failure the window stays as it is and fullscreen() still
  // reports the real state.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log::Error(std::string("Full screen cannot be changed: ") + SDL_GetError());
}

void SdlWindow::Present() {
  // With a swap interval set, this call may wait for the display.
  SDL_GL_SwapWindow(window_);
}

}  // namespace marivex
