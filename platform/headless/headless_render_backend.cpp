/*
 * Tallies what a frame would draw. BeginFrame resets the running counts, DrawScene may then be
 * called for several scenes and adds to them, and EndFrame publishes the totals as the last
 * finished frame. Outside a frame, DrawScene only logs an error and EndFrame does nothing.
 */
#include "platform/headless/headless_render_backend.h"

#include "platform/core/log.h"

namespace marivex {

void HeadlessRenderBackend::BeginFrame(const Camera&) {
  current_ = {};
  currentList_.Clear();
  inFrame_ = true;
}

void HeadlessRenderBackend::DrawScene(const NodeRegistry& scene) {
  if (!inFrame_) {
    log::Error("A scene was drawn outside a frame");
    return;
  }
  // Earlier scenes of this frame are already in the list and counted, so counting starts from
  // these marks.
  const std::size_t renderersBefore = currentList_.renderers.size();
  const std::size_t effectsBefore = currentList_.effects.size();
  CollectVisible(scene, currentList_);
  for (std::size_t i = renderersBefore; i < currentList_.renderers.size(); ++i) {
    ++current_.renderers;
    ++current_.drawCalls;
    current_.triangles +=
        static_cast<std::int64_t>(currentList_.renderers[i]->mesh()->triangleCount());
  }
  for (std::size_t i = effectsBefore; i < currentList_.effects.size(); ++i) {
    const int particles = currentList_.effects[i]->aliveCount();
    ++current_.effects;
    ++current_.drawCalls;
    current_.particles += particles;
    current_.triangles += 2 * static_cast<std::int64_t>(particles);
  }
}

void HeadlessRenderBackend::EndFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  lastFrame_ = current_;
  // The swap keeps both buffers for reuse; BeginFrame clears the old entries.
  std::swap(lastList_, currentList_);
  ++framesDrawn_;
}

}  // namespace marivex
