#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/gfx/render_backend.h"
#include "platform/gfx/render_list.h"
#include "platform/sdl/gl_resources.h"
#include "platform/sdl/gl_shader.h"
#include "platform/gfx/render_batches.h"

namespace marivex {

class GlTextRenderer;

// The look of the world: one sun, an ambient fill, and fog that fades the far road into the
// horizon colour (also the colour the screen is cleared to), so the road's head never pops in.
struct RenderSettings {
  glm::vec3 horizonColor{0.99f, 0.86f, 0.74f};
  glm::vec3 towardLight{0.35f, 0.85f, -0.40f};  // world direction to the sun; normalised on use
  glm::vec3 lightColor{0.78f, 0.75f, 0.70f};
  glm::vec3 ambientColor{0.34f, 0.36f, 0.42f};
  // With the default tuning the road's head lies 285 to 325 road units ahead of the camera (the
  // ball is 125 ahead, the head 8 to 10 control points beyond it), and rows are placed on the
  // points past the head: the fade is complete before the nearest the head comes, so neither
  // the end of the road nor a row beyond it pops into view, and what lies farther is not drawn.
  float fogStart = 80.0f;  // road units from the camera where the fade begins
  float fogEnd = 280.0f;   // road units from the camera where only the horizon is left
};

// Draws the scenes with OpenGL (3.3 core or ES 3.0, the same shaders). Everything a frame shows
// is gathered first and drawn at EndFrame: copies of one mesh with one picture go out as one
// instanced call, all particles of one picture as another, then the text overlay.
class GlRenderBackend : public RenderBackend {
 public:
  struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int renderers = 0;  // drawn after the view test
    int culled = 0;     // visible renderers outside the view
    int effects = 0;
    int particles = 0;
  };

  // Needs the window's context to be current. Null, with `error` set, when a shader fails.
  static std::unique_ptr<GlRenderBackend> Create(std::string& error);
  ~GlRenderBackend() override;

  // Drawable size in pixels (the viewport) and window size in window pixels (text positions).
  void SetViewport(glm::ivec2 drawablePixels, glm::ivec2 windowPixels);
  RenderSettings& settings() { return settings_; }

  void BeginFrame(const Camera& camera) override;
  void DrawScene(const NodeRegistry& scene) override;
  void EndFrame() override;

  // A frame that only clears the screen: the baseline the frame-time benchmark compares with.
  void ClearOnly();
  // Blocks until the GPU has finished everything asked of it (for timing frames).
  void WaitUntilDrawn() { glFinish(); }

  // Text drawn over the scene at the next EndFrame.
  GlTextRenderer& text() { return *text_; }

  const FrameStats& lastFrame() const { return lastFrame_; }
  int meshUploads() const { return meshes_->uploads(); }
  glm::ivec2 drawableSize() const { return drawable_; }

 private:
  GlRenderBackend() = default;
  bool Init(std::string& error);
  void Clear();
  void DrawMeshBatches(bool translucent);
  void DrawParticles();
  void SetFaceCulling(Winding winding, bool mirrored);
  void UploadInstances();
  void SetSharedUniforms(const GlProgram& program);

  RenderSettings settings_;
  GlProgram meshProgram_;
  GlProgram seeThroughProgram_;
  GlProgram particleProgram_;
  GLuint meshInstanceBuffer_ = 0;
  GLuint particleInstanceBuffer_ = 0;
  GLuint particleQuadBuffer_ = 0;
  GLuint particleVertexArray_ = 0;
  GLuint softDisc_ = 0;
  std::unique_ptr<GlMeshCache> meshes_;
  std::unique_ptr<GlTextureCache> textures_;
  std::unique_ptr<GlTextRenderer> text_;
  RenderList list_;
  SceneBatcher batcher_;
  glm::ivec2 drawable_{540, 960};
  glm::ivec2 window_{540, 960};
  glm::mat4 view_{1.0f};
  glm::mat4 projection_{1.0f};
  glm::vec3 cameraPosition_{0.0f};
  FrameStats current_;
  FrameStats lastFrame_;
  std::int64_t frames_ = 0;
  bool inFrame_ = false;
};

}  // namespace marivex
