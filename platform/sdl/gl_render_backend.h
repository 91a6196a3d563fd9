#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/render_backend.h"
#include "platform/gfx/render_batches.h"
#include "platform/gfx/render_list.h"
#include "platform/sdl/gl_resources.h"
#include "platform/sdl/gl_shader.h"

namespace marivex {

class GlTextRenderer;

// The look of the world: one sun, an ambient fill, and fog that fades far things into the
// horizon colour (also the colour the screen is cleared to); what lies beyond the fog's end is
// not drawn. The defaults are plain: the game sets its own look from its content.
struct RenderSettings {
  glm::vec3 horizonColor{0.5f, 0.5f, 0.5f};
  glm::vec3 towardLight{0.0f, 1.0f, 0.0f};  // world direction to the light; normalised on use
  glm::vec3 lightColor{0.7f, 0.7f, 0.7f};
  glm::vec3 ambientColor{0.3f, 0.3f, 0.3f};
  float fogStart = 1e9f;  // world units from the camera where the fade begins: none by default
  float fogEnd = 2e9f;    // world units from the camera where only the horizon is left
  PictureProperties pictureProperties{"_MainTex"};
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
  // Gathers the frame and draws it.
  void EndFrame() override {
    Gather();
    DrawGathered();
  }

  // The two halves of EndFrame, for a window that may keep a picture of the world instead of
  // drawing it again. Gather sorts what the scenes showed into batches; true when it is exactly
  // what the last KeepGathered saw (the same view, meshes, pictures, copies and particles).
  bool Gather();
  // Draws what was gathered, once.
  void DrawGathered();
  // Remembers what was gathered for the next Gather to compare with.
  void KeepGathered();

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
  void UseMeshProgram(const GlProgram& program);

  RenderSettings settings_;
  GlProgram meshProgram_;
  GlProgram seeThroughProgram_;
  GlProgram sweptProgram_;  // the two above, with the band of a number change
  GlProgram sweptSeeThroughProgram_;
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
  // What the last KeepGathered saw.
  struct KeptFrame {
    glm::mat4 view{0.0f};
    glm::mat4 projection{0.0f};
    glm::ivec2 drawable{0};
    std::vector<MeshBatch> meshBatches;
    std::vector<std::uint64_t> meshVersions;
    std::vector<MeshInstance> meshInstances;
    std::vector<ParticleBatch> particleBatches;
    std::vector<ParticleInstance> particleInstances;
  };
  bool SameAsKept() const;
  KeptFrame kept_;
  bool gathered_ = false;
  FrameStats current_;
  FrameStats lastFrame_;
  std::int64_t frames_ = 0;
  bool inFrame_ = false;
};

}  // namespace marivex
