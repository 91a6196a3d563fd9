#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/render_look.h"
#include "platform/gfx/picture.h"
#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/gl_text_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "support/test_scene.h"

namespace marivex {
namespace {

using testing_scene::RunLikeScene;

// One window for the whole suite: opening a GL context is the slow part. Without a display the
// offscreen video driver is used (unless the caller chose a driver).
class WindowRender : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ =
        SdlWindow::Open(WindowOptions{"marivex test", 540, 960, false, false}, error).release();
    ASSERT_NE(window_, nullptr) << error;
    backend_ = GlRenderBackend::Create(error).release();
    ASSERT_NE(backend_, nullptr) << error;
    // The run scene's look: its fog turns the far road into the horizon.
    ApplyRenderLook(RenderLook{}, backend_->settings());
  }
  static void TearDownTestSuite() {
    delete backend_;
    delete window_;
    backend_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(backend_, nullptr);
    backend_->SetViewport(window_->drawableSize(), window_->size());
  }

  static Picture Render(const RunLikeScene& scene) {
    backend_->BeginFrame(*scene.camera);
    backend_->DrawScene(scene.registry);
    backend_->EndFrame();
    const glm::ivec2 size = window_->drawableSize();
    return ReadFramebuffer(size.x, size.y);
  }

  static glm::ivec3 PixelAt(const Picture& picture, int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * picture.width + x) * 4);
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
  }

  static glm::ivec3 Horizon() {
    return glm::ivec3(glm::round(backend_->settings().horizonColor * 255.0f));
  }

  static bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 3) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
  }

  static SdlWindow* window_;
  static GlRenderBackend* backend_;
};

SdlWindow* WindowRender::window_ = nullptr;
GlRenderBackend* WindowRender::backend_ = nullptr;

TEST_F(WindowRender, DrawsARunSceneInAFewInstancedCalls) {
  const RunLikeScene scene;
  backend_->text().DrawShadowed("Score 1234  Счёт  最高分", {20.0f, 20.0f}, 36.0f, glm::vec4(1.0f));
  const Picture picture = Render(scene);
  const GlRenderBackend::FrameStats& stats = backend_->lastFrame();
  EXPECT_LE(stats.drawCalls, 40);
  EXPECT_EQ(stats.drawCalls, 13 + 1 + 1);  // mesh batches, particles, text
  EXPECT_EQ(stats.particles, 48);
  EXPECT_EQ(stats.renderers + stats.culled, 2 + 2 * 3 * RunLikeScene::kRows);
  EXPECT_GT(stats.triangles, 60 * 12);

  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("marivex-run-scene-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(WritePng(file, picture, error)) << error;
  std::cout << "run scene picture: " << file.string() << "\n";

  // The sky above the far road is the horizon colour; the road and ball below are not.
  EXPECT_TRUE(Near(PixelAt(picture, 270, 150), Horizon()));
  EXPECT_FALSE(Near(PixelAt(picture, 270, 900), Horizon(), 20));
  // The yellow ball sits in the lower middle of the picture.
  const glm::ivec3 ball = PixelAt(picture, 270, 490);
  EXPECT_GT(ball.r, 150);
  EXPECT_GT(ball.g, 100);
  EXPECT_LT(ball.b, 80);
}

TEST_F(WindowRender, UploadsAMeshAgainOnlyWhenItChanges) {
  RunLikeScene scene;
  Render(scene);
  const int uploads = backend_->meshUploads();
  Render(scene);
  EXPECT_EQ(backend_->meshUploads(), uploads);
  scene.roadMesh->Set(scene.roadMesh->positions(), scene.roadMesh->normals(), scene.roadMesh->uvs(),
                      scene.roadMesh->indices());
  Render(scene);
  EXPECT_EQ(backend_->meshUploads(), uploads + 1);
}

TEST_F(WindowRender, ANewMeshAtARecycledAddressIsNotMistakenForTheOld) {
  RunLikeScene scene;
  Node& extra = scene.registry.Create("Extra");
  extra.SetPosition({0.0f, 3.0f, 6.0f});
  extra.SetLocalScale(glm::vec3(6.0f));
  Renderer& renderer = testing_scene::AddRenderer(extra, testing_scene::CubeMesh(),
                                                  testing_scene::SolidTexture({0, 0, 0, 255}));
  Render(scene);
  const int uploads = backend_->meshUploads();
  renderer.SetMesh(testing_scene::SphereMesh(4, 6));  // may land where the freed cube was
  Render(scene);
  EXPECT_EQ(backend_->meshUploads(), uploads + 1);
}

TEST_F(WindowRender, HiddenNodesAndDisabledRenderersAreNotDrawn) {
  RunLikeScene scene;
  for (Node* node : scene.registry.nodes()) {
    if (node->name() == "Obstacle") node->SetActive(false);
  }
  scene.ball->Get<Renderer>()->SetEnabled(false);
  Render(scene);
  EXPECT_EQ(backend_->lastFrame().renderers, 1);  // the road
  EXPECT_EQ(backend_->lastFrame().drawCalls, 2);  // road and particles
}

TEST_F(WindowRender, ClearOnlyFillsTheScreenWithTheHorizon) {
  backend_->ClearOnly();
  const glm::ivec2 size = window_->drawableSize();
  const Picture picture = ReadFramebuffer(size.x, size.y);
  EXPECT_TRUE(Near(PixelAt(picture, 10, 10), Horizon()));
  EXPECT_TRUE(Near(PixelAt(picture, size.x - 1, size.y - 1), Horizon()));
  EXPECT_EQ(backend_->lastFrame().drawCalls, 0);
}

// The band lights a stripe of the ball and nothing else; where it is, it is bright.
TEST_F(WindowRender, ASweepLightsABandAcrossTheBallOnly) {
  RunLikeScene scene;
  const Picture plain = Render(scene);
  MaterialPropertyBlock block;
  block.SetFloat(kSweepPosition, 0.0f);
  block.SetFloat(kSweepStrength, 1.0f);
  scene.ball->Get<Renderer>()->SetPropertyBlock(block);
  const Picture swept = Render(scene);
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("marivex-sweep-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(WritePng(file, swept, error)) << error;
  std::cout << "swept ball picture: " << file.string() << "\n";

  int changed = 0, brightened = 0;
  glm::ivec2 lowest(plain.width, plain.height), highest(0, 0);
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const glm::ivec3 before = PixelAt(plain, x, y), after = PixelAt(swept, x, y);
      if (before == after) continue;
      ++changed;
      lowest = glm::min(lowest, glm::ivec2(x, y));
      highest = glm::max(highest, glm::ivec2(x, y));
      if (after.b > before.b + 60) ++brightened;  // the yellow ball turns near white
    }
  }
  EXPECT_GT(brightened, 150);
  EXPECT_GT(changed, brightened / 2);
  // Everything that changed lies on the ball: around (270, 490), 120 pixels or so across.
  EXPECT_GT(lowest.x, 180);
  EXPECT_LT(highest.x, 360);
  EXPECT_GT(lowest.y, 400);
  EXPECT_LT(highest.y, 580);
}

}  // namespace
}  // namespace marivex
