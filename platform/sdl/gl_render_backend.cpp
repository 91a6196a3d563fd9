#include "platform/sdl/gl_render_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/sdl/gl_text_renderer.h"

namespace marivex {

namespace {

constexpr int kSweepEveryFrames = 300;  // how often buffers of meshes that are gone are freed
constexpr int kSoftDiscSize = 64;       // pixels per side of the default particle picture

// Particles: a unit quad corner per vertex; centre, size and colour per instance.
enum ParticleAttribute : GLuint {
  // These numbers must match the layout locations in kParticleVertex.
  kParticleCorner = 0,
  kParticleCenter = 1,
  kParticleSize = 2,
  kParticleColor = 3,
};

// Light and fog are worked out per vertex: a software renderer spends its time per pixel, and the
// game's meshes are fine enough that the difference does not show.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec3 aSweep;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform float uLit;
out vec2 vUv;
out vec4 vColor;
out float vFog;
#ifdef SWEEP
uniform vec3 uSweepAxis;
out vec2 vSweep;
#endif
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef SWEEP
  // Where across the band's path this point lies: linear in the position, so it interpolates
  // exactly, and the band is sharp although light is worked out per vertex.
  float across = aSweep.z > 0.0 ? dot(world.xyz - aModel[3].xyz, uSweepAxis) / aSweep.z : 0.0;
  vSweep = vec2(across - aSweep.x, aSweep.y);
#endif
  vec3 normal = normalize(mat3(aModel) * aNormal);
  float diffuse = max(dot(normal, uTowardLight), 0.0);
  vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
  vColor = vec4(aColor.rgb * light, aColor.a);
  vUv = aUv;
  float fog = clamp((distance(world.xyz, uCameraPosition) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vFog = fog * fog;
  gl_Position = uViewProjection * world;
}
)";

// Texture coordinates count from the top of a picture, as its rows are stored. Only see-through
// meshes may discard pixels: a shader that can discard keeps a software renderer from skipping
// hidden pixels early. Only meshes that show a band get its code: a software renderer runs both
// sides of a branch, so a test in the one shader cost every pixel of the road.
const char* const kSeeThrough = "#define SEE_THROUGH\n";
const char* const kSwept = "#define SWEEP\n";
const char* const kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uHorizon;
in vec2 vUv;
in vec4 vColor;
in float vFog;
layout(location = 0) out vec4 oColor;
#ifdef SWEEP
in vec2 vSweep;
const float kSweepCoreWidth = 0.15;  // of the mesh's reach
const float kSweepGlowWidth = 0.42;
const vec3 kSweepCore = vec3(1.0, 0.9, 0.55);
const vec3 kSweepGlow = vec3(1.0, 0.62, 0.08);
#endif
void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
#ifdef SEE_THROUGH
  if (base.a < 0.01) discard;
#endif
#ifdef SWEEP
  // A white-hot core in a golden glow, which shows on white skins too.
  float core = vSweep.x / kSweepCoreWidth;
  float glow = vSweep.x / kSweepGlowWidth;
  base.rgb = mix(base.rgb, kSweepGlow, clamp(0.45 * vSweep.y * exp(-glow * glow), 0.0, 1.0));
  base.rgb = mix(base.rgb, kSweepCore, clamp(0.95 * vSweep.y * exp(-core * core), 0.0, 1.0));
#endif
  oColor = vec4(mix(base.rgb, uHorizon, vFog), base.a);
}
)";

// The corner is added after the view transform, which keeps the quad facing the camera however it
// turns. The top corners, at y 0.5, get v 0, because picture rows are stored from the top. Fog
// goes by depth along the view here, while meshes use the true distance to the camera.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vec4 eye = uView * vec4(aCenter, 1.0);
  eye.xy += aCorner * aSize;
  vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
  vColor = aColor;
  float fog = clamp((-eye.z - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vFog = fog * fog;
  gl_Position = uProjection * eye;
}
)";

// Fog thins a particle as well as tinting it. Halfway through the fog range vFog is 0.25, so the
// colour moves a quarter of the way to the horizon and alpha drops to three quarters; at the far
// end nothing is left.
const char* const kParticleFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uHorizon;
in vec2 vUv;
in vec4 vColor;
in float vFog;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
  if (base.a < 0.01) discard;
  oColor = vec4(mix(base.rgb, uHorizon, vFog), base.a * (1.0 - vFog));
}
)";

// White with an alpha that falls off softly from the middle: a spark or a puff.
GLuint CreateSoftDisc() {
  // Filling with 255 makes every pixel opaque white, so the loop has only alpha to write.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSoftDiscSize * kSoftDiscSize * 4), 255);
  for (int y = 0; y < kSoftDiscSize; ++y) {
    for (int x = 0; x < kSoftDiscSize; ++x) {
      // The half samples pixel centres, which keeps the disc symmetric: column 0 gives about
      // -0.984 and column 63 about 0.984.
      const float dx = (static_cast<float>(x) + 0.5f) / kSoftDiscSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSoftDiscSize * 2.0f - 1.0f;
      // Pixels in the corners lie further than 1 from the middle, and the clamp turns their
      // negative fade into 0. The factor 1.6 keeps the disc fully opaque out to a radius of 0.375;
      // at 0.7 the fade is 0.3 and alpha comes to 122.
      const float fade = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      rgba[static_cast<std::size_t>((y * kSoftDiscSize + x) * 4 + 3)] =
          static_cast<std::uint8_t>(255.0f * std::min(1.0f, fade * 1.6f));
    }
  }
  return CreateRgbaTexture(kSoftDiscSize, kSoftDiscSize, rgba.data());
}

// Replaces the buffer's whole content and leaves it bound. The items are copied byte for byte, so
// Item has to be a plain struct laid out as the attribute pointers expect.
template <class Item>
void StreamBuffer(GLuint buffer, const std::vector<Item>& items) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Orphaning the old storage lets the driver keep drawing last frame's data undisturbed.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Item)), nullptr,
               GL_STREAM_DRAW);
  if (!items.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(items.size() * sizeof(Item)),
                    items.data());
  }
}

// GL 3.3 and ES 3.0 have no draw call that takes a first instance, so the start is moved through
// the byte offsets instead: first 10 begins ten MeshInstance sizes into the buffer. The pointers
// are recorded in the bound vertex array, so the mesh's own array must be bound before this call.
void PointMeshInstances(GLuint instanceBuffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
  // A mat4 attribute takes four locations in a row, one per column, which here are 3 to 6 in the
  // vertex shader.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(kAttributeModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          GlBufferOffset(base + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kAttributeColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        GlBufferOffset(base + offsetof(MeshInstance, color)));
  glVertexAttribPointer(kAttributeSweep, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        GlBufferOffset(base + offsetof(MeshInstance, sweep)));
}

// Works like PointMeshInstances and needs particleVertexArray_ bound.
void PointParticleInstances(GLuint instanceBuffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(ParticleInstance);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  glVertexAttribPointer(kParticleCenter, 3, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(base + offsetof(ParticleInstance, position)));
  glVertexAttribPointer(kParticleSize, 1, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(base + offsetof(ParticleInstance, size)));
  glVertexAttribPointer(kParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                        GlBufferOffset(base + offsetof(ParticleInstance, color)));
}

}  // namespace

// Returns null when Init fails, and the half-built backend is destroyed on the way out.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
  std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
  if (!backend->Init(error)) return nullptr;
  return backend;
}

bool GlRenderBackend::Init(std::string& error) {
  const std::string sweptVertex = std::string(kSwept) + kMeshVertex;
  const std::string sweptFragment = std::string(kSwept) + kMeshFragment;
  if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment) ||
      !seeThroughProgram_.Build("see-through mesh", kMeshVertex,
                                std::string(kSeeThrough) + kMeshFragment) ||
      !sweptProgram_.Build("mesh with a band", sweptVertex, sweptFragment) ||
      !sweptSeeThroughProgram_.Build("see-through mesh with a band", sweptVertex,
                                     std::string(kSeeThrough) + sweptFragment) ||
      !particleProgram_.Build("particles", kParticleVertex, kParticleFragment)) {
    error = "The renderer's shaders do not build on this OpenGL driver (see the log)";
    return false;
  }
  glGenBuffers(1, &meshInstanceBuffer_);
  glGenBuffers(1, &particleInstanceBuffer_);
  meshes_ = std::make_unique<GlMeshCache>(meshInstanceBuffer_);
  textures_ = std::make_unique<GlTextureCache>();
  softDisc_ = CreateSoftDisc();

  const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &particleVertexArray_);
  glGenBuffers(1, &particleQuadBuffer_);
  glBindVertexArray(particleVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kParticleCorner);
  glVertexAttribPointer(kParticleCorner, 2, GL_FLOAT, GL_FALSE, 0, GlBufferOffset(0));
  for (const GLuint attribute : {kParticleCenter, kParticleSize, kParticleColor}) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribDivisor(attribute, 1);
  }
  glBindVertexArray(0);

  text_ = std::make_unique<GlTextRenderer>();
  if (!text_->Init(error)) return false;
  return true;
}

// Needs the GL context still current. The mesh cache was given the instance buffer's name, so it
// goes before that buffer is deleted.
GlRenderBackend::~GlRenderBackend() {
  text_.reset();
  meshes_.reset();
  textures_.reset();
  glDeleteTextures(1, &softDisc_);
  glDeleteVertexArrays(1, &particleVertexArray_);
  const GLuint buffers[3] = {meshInstanceBuffer_, particleInstanceBuffer_, particleQuadBuffer_};
  glDeleteBuffers(3, buffers);
}

void GlRenderBackend::SetViewport(glm::ivec2 drawablePixels, glm::ivec2 windowPixels) {
  // A minimised window can report a size of 0, and the aspect ratio in BeginFrame divides by the
  // height. The floor turns (0, 0) into (1, 1).
  drawable_ = glm::max(drawablePixels, glm::ivec2(1));
  window_ = glm::max(windowPixels, glm::ivec2(1));
}

void GlRenderBackend::Clear() {
  glViewport(0, 0, drawable_.x, drawable_.y);
  // glClear obeys the depth mask, so with writes still off the old depth would survive.
  glDepthMask(GL_TRUE);
  glClearColor(settings_.horizonColor.r, settings_.horizonColor.g, settings_.horizonColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Resets the published counters too, so they do not go on showing an earlier frame.
void GlRenderBackend::ClearOnly() {
  Clear();
  lastFrame_ = {};
}

// The camera is read once, here, so every scene added to this frame shares one view even if the
// camera's node moves meanwhile. SetViewport has to come first for the aspect ratio to be right.
void GlRenderBackend::BeginFrame(const Camera& camera) {
  current_ = {};
  cameraPosition_ = camera.node().position();
  view_ = camera.ViewMatrix();
  projection_ =
      camera.ProjectionMatrix(static_cast<float>(drawable_.x) / static_cast<float>(drawable_.y));
  batcher_.SetPictureProperties(settings_.pictureProperties);
  batcher_.Begin(projection_ * view_, cameraPosition_, settings_.fogEnd);
  inFrame_ = true;
}

// May be called several times per frame. Only list_ is cleared for each scene, while the batcher
// keeps collecting, so nothing is drawn before EndFrame.
void GlRenderBackend::DrawScene(const NodeRegistry& scene) {
  if (!inFrame_) {
    log::Error("A scene was drawn outside a frame");
    return;
  }
  list_.Clear();
  CollectVisible(scene, list_);
  current_.effects += static_cast<int>(list_.effects.size());
  // The callback lets the batcher ask about a texture's translucency without knowing the texture
  // cache.
  batcher_.Add(list_,
               [this](const TexturePtr& texture) { return textures_->Get(texture).translucent; });
}

bool GlRenderBackend::Gather() {
  if (!inFrame_) return false;
  inFrame_ = false;
  batcher_.Finish();
  current_.renderers = batcher_.keptRenderers();
  current_.culled = batcher_.culledRenderers();
  current_.particles = static_cast<int>(batcher_.particleInstances().size());
  gathered_ = true;
  return SameAsKept();
}

namespace {

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool SameBatch(const MeshBatch& a, const MeshBatch& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.translucent == b.translucent &&
         a.mirrored == b.mirrored && a.unlit == b.unlit && a.first == b.first && a.count == b.count;
}

bool SameBatch(const ParticleBatch& a, const ParticleBatch& b) {
  return a.texture == b.texture && a.first == b.first && a.count == b.count;
}

template <class T>
bool SameBatches(const std::vector<T>& a, const std::vector<T>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const T& x, const T& y) { return SameBatch(x, y); });
}

}  // namespace

bool GlRenderBackend::SameAsKept() const {
  if (view_ != kept_.view || projection_ != kept_.projection || drawable_ != kept_.drawable ||
      text_->HasQueued())
    return false;
  const std::vector<MeshBatch>& batches = batcher_.meshBatches();
  if (!SameBatches(batches, kept_.meshBatches) ||
      !SameBatches(batcher_.particleBatches(), kept_.particleBatches))
    return false;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    if (batches[i].mesh->version() != kept_.meshVersions[i]) return false;
  }
  return SameBytes(batcher_.meshInstances(), kept_.meshInstances) &&
         SameBytes(batcher_.particleInstances(), kept_.particleInstances);
}

void GlRenderBackend::KeepGathered() {
  kept_.view = view_;
  kept_.projection = projection_;
  kept_.drawable = drawable_;
  kept_.meshBatches.assign(batcher_.meshBatches().begin(), batcher_.meshBatches().end());
  kept_.meshVersions.clear();
  for (const MeshBatch& batch : batcher_.meshBatches())
    kept_.meshVersions.push_back(batch.mesh->version());
  kept_.meshInstances.assign(batcher_.meshInstances().begin(), batcher_.meshInstances().end());
  kept_.particleBatches.assign(batcher_.particleBatches().begin(),
                               batcher_.particleBatches().end());
  kept_.particleInstances.assign(batcher_.particleInstances().begin(),
                                 batcher_.particleInstances().end());
}

void GlRenderBackend::DrawGathered() {
  if (!gathered_) return;
  gathered_ = false;
  Clear();
  UploadInstances();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawMeshBatches(false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshBatches(true);
  glDisable(GL_CULL_FACE);
  DrawParticles();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  const GlTextRenderer::DrawResult overlay = text_->Flush(window_);
  current_.drawCalls += overlay.drawCalls;
  current_.triangles += overlay.triangles;
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  lastFrame_ = current_;
  if (++frames_ % kSweepEveryFrames == 0) {
    meshes_->SweepGone();
    textures_->SweepGone();
  }
}

void GlRenderBackend::UploadInstances() {
  StreamBuffer(meshInstanceBuffer_, batcher_.meshInstances());
  StreamBuffer(particleInstanceBuffer_, batcher_.particleInstances());
}

// The program must already be in use, because glUniform calls act on the current one.
void GlRenderBackend::SetSharedUniforms(const GlProgram& program) {
  glUniform3fv(program.Uniform("uHorizon"), 1, glm::value_ptr(settings_.horizonColor));
  // Keeps the fog range above zero, since the shaders divide by it: a start of 50 with an end of
  // 40 is sent as 50 and 51.
  glUniform2f(program.Uniform("uFog"), settings_.fogStart,
              std::max(settings_.fogEnd, settings_.fogStart + 1.0f));
  // Sampler 0 reads texture unit 0, which is made active so that the later glBindTexture calls
  // reach it.
  glUniform1i(program.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderBackend::UseMeshProgram(const GlProgram& program) {
  program.Use();
  SetSharedUniforms(program);
  const glm::mat4 viewProjection = projection_ * view_;
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition_));
  const glm::vec3 towardLight = glm::normalize(settings_.towardLight);
  glUniform3fv(program.Uniform("uTowardLight"), 1, glm::value_ptr(towardLight));
  glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(settings_.lightColor));
  glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(settings_.ambientColor));
  // The view's lower left to its upper right, in the world.
  const glm::mat3 viewToWorld = glm::transpose(glm::mat3(view_));
  const glm::vec3 sweepAxis = glm::normalize(viewToWorld * glm::vec3(1.0f, 1.0f, 0.0f));
  glUniform3fv(program.Uniform("uSweepAxis"), 1, glm::value_ptr(sweepAxis));
}

void GlRenderBackend::DrawMeshBatches(bool translucent) {
  const GlProgram* inUse = nullptr;
  for (const MeshBatch& batch : batcher_.meshBatches()) {
    if (batch.translucent != translucent) continue;
    // Batches with a band come together (they sort so): the program changes at most twice.
    const GlProgram& program = translucent
                                   ? (batch.swept ? sweptSeeThroughProgram_ : seeThroughProgram_)
                                   : (batch.swept ? sweptProgram_ : meshProgram_);
    if (&program != inUse) {
      UseMeshProgram(program);
      inUse = &program;
    }
    const GpuMesh& gpu = meshes_->Get(batch.mesh);
    SetFaceCulling(gpu.winding, batch.mirrored);
    glUniform1f(program.Uniform("uLit"), batch.unlit ? 0.0f : 1.0f);
    glBindVertexArray(gpu.vertexArray);
    PointMeshInstances(meshInstanceBuffer_, batch.first);
    glBindTexture(GL_TEXTURE_2D, textures_->Get(batch.texture).id);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
    ++current_.drawCalls;
    current_.triangles += static_cast<std::int64_t>(gpu.indexCount / 3) * batch.count;
  }
}

// Back faces are dropped before the rasteriser sees them where the mesh's winding is known: the
// road's underside and the far sides of boxes are half of what a software renderer would bin.
void GlRenderBackend::SetFaceCulling(Winding winding, bool mirrored) {
  // With no single winding, either side of a triangle may be the front, so both are drawn.
  if (winding == Winding::Mixed) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  // The view's flip of z turns the winding around on screen, and a mirroring model once more.
  const bool clockwiseOnScreen = (winding == Winding::Clockwise) != mirrored;
  // A clockwise mesh gives GL_CW plain and GL_CCW mirrored; the opposite winding gives the
  // reverse.
  glFrontFace(clockwiseOnScreen ? GL_CW : GL_CCW);
}

void GlRenderBackend::DrawParticles() {
  // Leaves early so that a frame without particles costs no program switch.
  if (batcher_.particleBatches().empty()) return;
  particleProgram_.Use();
  SetSharedUniforms(particleProgram_);
  glUniformMatrix4fv(particleProgram_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(view_));
  glUniformMatrix4fv(particleProgram_.Uniform("uProjection"), 1, GL_FALSE,
                     glm::value_ptr(projection_));
  glBindVertexArray(particleVertexArray_);
  for (const ParticleBatch& batch : batcher_.particleBatches()) {
    PointParticleInstances(particleInstanceBuffer_, batch.first);
    // A batch without a texture of its own falls back to the soft disc.
    glBindTexture(GL_TEXTURE_2D, batch.texture ? textures_->Get(batch.texture).id : softDisc_);
    // Four corners make a strip of two triangles, hence the 2 in the count below.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.count);
    ++current_.drawCalls;
    current_.triangles += 2 * static_cast<std::int64_t>(batch.count);
  }
}

}  // namespace marivex
