#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "platform/sdl/gl_ui_pass.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"

namespace marivex {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(MARIVEX_TEST_FIXTURES) / "ui";

// The UI's GL pass on an offscreen window (or the display the caller chose), drawing the test
// screen from the fixture atlas.
class UiRender : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The final 0 keeps a driver the caller has already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // Opened before the pass is initialised, because GL calls need a current context.
    window_ =
        SdlWindow::Open(WindowOptions{"marivex ui test", 540, 960, false, false}, error).release();
    ASSERT_NE(window_, nullptr) << error;
    pass_ = new GlUiPass();
    ASSERT_TRUE(pass_->Init(error)) << error;
    atlas_ = new ui::SpriteAtlas();
    ASSERT_TRUE(atlas_->Load(kFixtures / "atlas", true, error)) << error;
    pass_->SetAtlas(*atlas_);
    fonts_ = new ui::FontLibrary(1024);
    ASSERT_TRUE(fonts_->AddDefaultFaces(error)) << error;
  }
  static void TearDownTestSuite() {
    // The pass goes before the window, while the GL context its objects belong to still exists.
    delete pass_;
    delete atlas_;
    delete fonts_;
    delete window_;
  }

  void SetUp() override {
    // A failed ASSERT in SetUpTestSuite returns only from that function, so the window is checked
    // again here.
    ASSERT_NE(window_, nullptr);
    canvas_.SetScreenSize(glm::vec2(window_->size()));
    ui::UiLibrary library(kFixtures / "content", atlas_);
    std::string error;
    std::unique_ptr<ui::UiObject> screen = library.LoadScreen("Panel_Test", error);
    ASSERT_NE(screen, nullptr) << error;
    // The canvas takes ownership; screen_ only points into its tree.
    screen_ = &canvas_.root().AddChild(std::move(screen));
  }

  Picture Render(GlUiPass::DrawResult& result) {
    // Layout runs first because the draw list is built from the placed objects.
    canvas_.Layout();
    canvas_.BuildDrawList(list_, fonts_);
    const glm::ivec2 size = window_->drawableSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    result = pass_->Draw(list_, *fonts_, size);
    // Read straight after drawing, with no buffer swap in between that could leave the back buffer
    // undefined.
    return ReadFramebuffer(size.x, size.y);
  }

  // The pixel under a canvas point.
  glm::ivec3 PixelAt(const Picture& picture, glm::vec2 canvasPoint) const {
    const glm::vec2 screen = canvas_.CanvasToScreen(canvasPoint);
    const std::size_t at =
        (static_cast<std::size_t>(screen.y) * picture.width + static_cast<std::size_t>(screen.x)) *
        4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
  }
  glm::vec2 PointIn(const char* path, glm::vec2 fraction) const {
    const ui::UiObject* object = screen_->Find(path);
    const ui::Rect& rect = object->placedRect();
    return object->TransformPoint(rect.min + rect.size * fraction);
  }
  static bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 4) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
  }
  static void Save(const Picture& picture, const char* name) {
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "-" + name);
    std::string error;
    ASSERT_TRUE(WritePng(file, picture, error)) << error;
    std::cout << "UI picture: " << file.string() << "\n";
  }

  static SdlWindow* window_;
  static GlUiPass* pass_;
  static ui::SpriteAtlas* atlas_;
  static ui::FontLibrary* fonts_;
  ui::UiCanvas canvas_;
  ui::UiObject* screen_ = nullptr;
  // Kept after Render so that a test can compare its quad count with what the pass reports.
  ui::UiDrawList list_;
};

SdlWindow* UiRender::window_ = nullptr;
GlUiPass* UiRender::pass_ = nullptr;
ui::SpriteAtlas* UiRender::atlas_ = nullptr;
ui::FontLibrary* UiRender::fonts_ = nullptr;

TEST_F(UiRender, DrawsAWholeScreenInOneCall) {
  GlUiPass::DrawResult result;
  const Picture picture = Render(result);
  Save(picture, "marivex-ui-screen.png");
  EXPECT_EQ(result.drawCalls, 1);
  EXPECT_EQ(result.quads, static_cast<std::int64_t>(list_.quadCount()));
  // The peach backdrop under a faint white layer at a quarter of a half.
  const glm::ivec3 back = PixelAt(picture, {-300, 0});
  // An eighth of the way to white: 252 stays 252, 219 becomes 223 and 189 becomes 197, in whole
  // numbers.
  EXPECT_TRUE(
      Near(back, {0xFC + (255 - 0xFC) / 8, 0xDB + (255 - 0xDB) / 8, 0xBD + (255 - 0xBD) / 8}, 6))
      << back.x << " " << back.y << " " << back.z;
  // The sliced button's blue body, clear of its label.
  const glm::ivec3 button = PixelAt(picture, PointIn("Panel_Center/Button_Start", {0.05f, 0.3f}));
  EXPECT_GT(button.b, button.r + 40) << button.x << " " << button.y << " " << button.z;
  // The label: light letters with a dark rim somewhere across the button's middle.
  int light = 0, dark = 0;
  // About 120 samples across the middle 60 percent of the button, so a few letter strokes are
  // enough to pass.
  for (float x = 0.2f; x < 0.8f; x += 0.005f) {
    const glm::ivec3 pixel = PixelAt(picture, PointIn("Panel_Center/Button_Start", {x, 0.5f}));
    light += pixel.r > 200 && pixel.g > 200 && pixel.b > 200 ? 1 : 0;
    dark += pixel.r < 70 && pixel.g < 80 && pixel.b < 110 ? 1 : 0;
  }
  EXPECT_GT(light, 5);
  EXPECT_GT(dark, 5);
  // The ring fills three quarters clockwise from its top; turned a eighth, the quarter left
  // out faces left.
  const glm::vec2 ring = PointIn("Image_Ring", {0.5f, 0.5f});
  for (const glm::vec2 filled : {glm::vec2(40, 0), glm::vec2(0, 40), glm::vec2(0, -40)})
    EXPECT_TRUE(Near(PixelAt(picture, ring + filled), {232, 80, 74}, 12)) << filled.x << filled.y;
  EXPECT_TRUE(Near(PixelAt(picture, ring + glm::vec2(-40, 0)), back, 6));
}

TEST_F(UiRender, GreyDrawsAPictureDesaturated) {
  ui::Image* button = screen_->Find("Panel_Center/Button_Start")->Get<ui::Image>();
  button->grey = true;
  GlUiPass::DrawResult result;
  const Picture picture = Render(result);
  Save(picture, "marivex-ui-grey.png");
  const glm::ivec3 pixel = PixelAt(picture, PointIn("Panel_Center/Button_Start", {0.05f, 0.3f}));
  // Nearly equal red and blue mean the colour is gone; the same point in the coloured screen has
  // blue more than 40 above red.
  EXPECT_LE(std::abs(pixel.r - pixel.b), 3) << pixel.x << " " << pixel.y << " " << pixel.z;
  // Grey must not split the batch: the screen still takes one call.
  EXPECT_EQ(result.drawCalls, 1);
}

}  // namespace
}  // namespace marivex
