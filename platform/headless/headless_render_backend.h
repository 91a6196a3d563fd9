#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/render_backend.h"
#include "platform/gfx/render_list.h"

namespace marivex {

// Draws nothing: counts what a frame would draw. One draw call per visible renderer and per live
// effect; a renderer's triangles are its mesh's, an effect's two per live particle.
class HeadlessRenderBackend : public RenderBackend {
 public:
  struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int renderers = 0;
    int effects = 0;
    int particles = 0;
  };

  void BeginFrame(const Camera& camera) override;
  void DrawScene(const NodeRegistry& scene) override;
  void EndFrame() override;

  // The last finished frame.
  const FrameStats& lastFrame() const { return lastFrame_; }
  // What the last finished frame drew.
  const RenderList& lastFrameList() const { return lastList_; }
  std::int64_t framesDrawn() const { return framesDrawn_; }

 private:
  FrameStats current_;
  FrameStats lastFrame_;
  RenderList currentList_;
  RenderList lastList_;
  std::int64_t framesDrawn_ = 0;
  bool inFrame_ = false;
};

}  // namespace marivex
