#include "app/window/window_frame.h"

#include <algorithm>
#include <cstring>

#include "app/bench_timing.h"

#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/ui/ui_system.h"
#include "run/run_host.h"
#include "run/world.h"

namespace marivex {

namespace {

void ClearTo(const ui::UiVertex& colour, glm::ivec2 drawable) {
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(colour.color[0] / 255.0f, colour.color[1] / 255.0f, colour.color[2] / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

bool WindowFrame::Init(std::string& error) {
  if (backdrop_.Init()) return true;
  error = "The backdrop's shader does not build on this OpenGL driver (see the log)";
  return false;
}

WindowFrame::Drawn WindowFrame::Draw(RunHost& host, ui::UiSystem& ui, const ui::UiObject* dimLayer,
                                     glm::ivec2 drawable) {
  const ui::UiDrawList& list = ui.BuildDrawList(dimLayer);
  Drawn drawn;
  if (const std::size_t cover = list.LastOpaqueCover(); cover != ui::UiDrawList::kNone) {
    backdropValid_ = false;
    ClearTo(list.vertices()[cover * 4], drawable);
    drawn.drawCalls = screens_.Draw(list, ui.fonts(), drawable, cover + 1).drawCalls;
    return drawn;
  }
  backend_.BeginFrame(host.world().camera());
  backend_.DrawScene(host.world().nodes());
  backend_.DrawScene(host.persistentNodes());
  const bool worldSame = backend_.Gather();
  const std::size_t still = StillQuads(list);
  const std::size_t under = list.markedEnd();
  if (under == ui::UiDrawList::kNone || under == 0) {
    backdropValid_ = false;
    return DrawDirect(list, ui, drawable);
  }
  drawn.backdropKept = KeptFits(list, under, worldSame, drawable, ui.fonts().changed());
  // The popup's own still part (the glow behind a spinning wheel) joins the picture once it has
  // stayed still for a while.
  if (drawn.backdropKept && still > keptUnder_.size() / 4) {
    if (++stillFrames_ >= kStillFramesToKeep) drawn.backdropKept = false;
  } else {
    stillFrames_ = 0;
  }
  if (!drawn.backdropKept) {
    const std::size_t end = std::max(under, still);
    backdrop_.BeginDrawing(drawable);
    backend_.DrawGathered();
    backend_.KeepGathered();
    drawn.worldDrawn = true;
    drawn.drawCalls += backend_.lastFrame().drawCalls;
    drawn.drawCalls += screens_.Draw(list, ui.fonts(), drawable, 0, end).drawCalls;
    GlBackdrop::EndDrawing();
    keptUnder_.assign(list.vertices().begin(), list.vertices().begin() + end * 4);
    backdropValid_ = true;
    stillFrames_ = 0;
  }
  backdrop_.CopyToWindow();
  ++drawn.drawCalls;
  drawn.drawCalls += screens_.Draw(list, ui.fonts(), drawable, keptUnder_.size() / 4).drawCalls;
  return drawn;
}

std::size_t WindowFrame::StillQuads(const ui::UiDrawList& list) {
  const std::vector<ui::UiVertex>& now = list.vertices();
  const std::size_t common = std::min(now.size(), lastFrame_.size());
  std::size_t same = 0;
  while (same < common && std::memcmp(&now[same], &lastFrame_[same], sizeof(ui::UiVertex) * 4) == 0)
    same += 4;
  lastFrame_.assign(now.begin(), now.end());
  return same / 4;
}

WindowFrame::Drawn WindowFrame::DrawDirect(const ui::UiDrawList& list, ui::UiSystem& ui,
                                           glm::ivec2 drawable) {
  Drawn drawn;
  backend_.DrawGathered();
  drawn.worldDrawn = true;
  drawn.drawCalls = backend_.lastFrame().drawCalls;
  drawn.drawCalls += screens_.Draw(list, ui.fonts(), drawable).drawCalls;
  return drawn;
}

bool WindowFrame::KeptFits(const ui::UiDrawList& list, std::size_t under, bool worldSame,
                           glm::ivec2 drawable, bool fontsChanged) const {
  if (!backdropValid_ || !worldSame || fontsChanged || backdrop_.size() != drawable ||
      keptUnder_.size() < under * 4 || keptUnder_.size() > list.vertices().size())
    return false;
  return std::memcmp(keptUnder_.data(), list.vertices().data(),
                     keptUnder_.size() * sizeof(ui::UiVertex)) == 0;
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
