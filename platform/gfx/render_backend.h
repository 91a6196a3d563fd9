#pragma once

#include "platform/gfx/camera.h"
#include "platform/scene/node_registry.h"

namespace marivex {

// Draws the scenes. A frame is BeginFrame, one DrawScene per registry to show (the run world, the
// objects that live for the whole process), then EndFrame.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual void BeginFrame(const Camera& camera) = 0;
  // Draws the visible renderers and live particle effects of `scene` from the frame's camera.
  virtual void DrawScene(const NodeRegistry& scene) = 0;
  virtual void EndFrame() = 0;
};

}  // namespace marivex
