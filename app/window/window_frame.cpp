#include "app/window/window_frame.h"

#include <cstring>

#include "app/bench_timing.h"

#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/ui/ui_system.h"
#include "run/run_host.h"
#include "run/world.h"

namespace marivex {

WindowFrame::Drawn WindowFrame::Draw(RunHost& host, ui::UiSystem& ui,
                                     const ui::UiObject* /*dimLayer*/, glm::ivec2 drawable) {
  Drawn drawn;
  backend_.BeginFrame(host.world().camera());
  backend_.DrawScene(host.world().nodes());
  backend_.DrawScene(host.persistentNodes());
  backend_.EndFrame();
  drawn.worldDrawn = true;
  drawn.drawCalls = backend_.lastFrame().drawCalls;
  drawn.drawCalls += screens_.Draw(ui.BuildDrawList(), ui.fonts(), drawable).drawCalls;
  return drawn;
}

std::optional<WindowPlatform> OpenWindowPlatform(const WindowOptions& options, std::string& error) {
  WindowPlatform platform;
  platform.window = SdlWindow::Open(options, error);
  if (!platform.window) return std::nullopt;
  platform.backend = GlRenderBackend::Create(error);
  if (!platform.backend) return std::nullopt;
  platform.ui = std::make_unique<GlUiPass>();
  if (!platform.ui->Init(error)) return std::nullopt;
  platform.frame = std::make_unique<WindowFrame>(*platform.backend, *platform.ui);
  if (!platform.frame->Init(error)) return std::nullopt;
  return platform;
}

void TimeClearFrames(WindowPlatform& platform, int count, FrameTimes& times) {
  for (int i = 0; i < count; ++i) {
    const BenchClock::time_point start = BenchClock::now();
    platform.backend->ClearOnly();
    platform.window->Present();
    platform.backend->WaitUntilDrawn();
    times.Add(MillisecondsSince(start));
  }
}

}  // namespace marivex
