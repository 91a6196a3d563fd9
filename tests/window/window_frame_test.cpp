#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "app/my_game.h"
#include "app/screens_session.h"
#include "app/window/render_look.h"
#include "app/window/window_frame.h"
#include "platform/gfx/picture.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/scene/node.h"
#include "platform/sdl/screenshot.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_object.h"
#include "platform/ui/ui_system.h"
#include "run/world.h"
#include "support/temp_folder.h"
#include "ui/economy/economy_const.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// The game on its home face in a window of the size the test names, drawn by the window's frame
// and, for comparison, the plain way: the world, then every quad of the screens.
class WindowFrameTest : public testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ConfigureContent({folder_.path().string(), "", "en", {}});
    std::optional<GameContent> content = LoadAuthoredContent("window_frame_test");
    ASSERT_TRUE(content);
    content->store = MakeMemoryStore();
    content->store->SetString("IsGuide", "False");
    std::string error;
    WindowOptions options{"marivex frame test", GetParam().x, GetParam().y, false, false};
    platform_ = OpenWindowPlatform(options, error);
    ASSERT_TRUE(platform_) << error;
    game_ = std::make_unique<MyGame>(std::move(*content),
                                     std::make_unique<FallbackResourceLoader>(ContentRoots()), 1);
    const ScreensSession::Options screens{true, glm::vec2(drawable())};
    session_ = std::make_unique<ScreensGame>(*game_, audio_, 1, screens);
    ASSERT_TRUE(session_->Start(error)) << error;
    ApplyRenderLook(game_->tuning().renderLook, platform_->backend->settings());
    platform_->ui->SetAtlas(ui().atlas());
    platform_->backend->SetViewport(drawable(), platform_->window->size());
    for (int frame = 0; frame < 600 && session_->CurrentFace() != ScreensGame::Face::Home; ++frame)
      session_->Frame(kFrameSeconds, false);
    ASSERT_EQ(session_->CurrentFace(), ScreensGame::Face::Home);
    Seconds(1.5f);  // the fade from black
  }
  void TearDown() override {
    session_.reset();
    game_.reset();
    platform_.reset();
  }

  glm::ivec2 drawable() const { return platform_->window->drawableSize(); }
  ui::UiSystem& ui() { return session_->session().ui(); }
  UIManager& manager() { return session_->session().screens().manager(); }
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += kFrameSeconds) session_->Frame(kFrameSeconds, false);
  }

  // The window's frame, and what it showed.
  WindowFrame::Drawn Frame(Picture* shown = nullptr) {
    const WindowFrame::Drawn drawn =
        platform_->frame->Draw(session_->host(), ui(), manager().PopupDimLayer(), drawable());
    if (shown != nullptr) *shown = ReadFramebuffer(drawable().x, drawable().y);
    return drawn;
  }
  // The same state drawn the plain way.
  Picture Direct() {
    GlRenderBackend& backend = *platform_->backend;
    backend.BeginFrame(session_->host().world().camera());
    backend.DrawScene(session_->host().world().nodes());
    backend.DrawScene(session_->host().persistentNodes());
    backend.EndFrame();
    platform_->ui->Draw(ui().BuildDrawList(), ui().fonts(), drawable());
    return ReadFramebuffer(drawable().x, drawable().y);
  }

  // Whether two pictures of the window look the same. The software renderer does not shade a
  // few pixels on the edges of glyph quads alike in a kept picture and in the window: fewer
  // than one in ten thousand, by a few levels. A stale or misplaced picture differs in thousands.
  static ::testing::AssertionResult LookTheSame(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes";
    int largest = 0;
    int off = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
      int pixel = 0;
      for (int k = 0; k < 3; ++k)  // the window's alpha is not shown
        pixel = std::max(pixel, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
      largest = std::max(largest, pixel);
      off += pixel > 1 ? 1 : 0;
    }
    if (largest <= 24 && off <= a.width * a.height / 10000) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << off << " pixels differ by more than 1, at most by " << largest;
  }
  static int ChangedPixels(const Picture& a, const Picture& b) {
    int changed = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
      changed += std::equal(&a.rgba[i], &a.rgba[i] + 3, &b.rgba[i]) ? 0 : 1;
    return changed;
  }

  void Tap(const ui::UiObject& object) {
    ui().canvas().Layout();
    const glm::vec2 at =
        ui().canvas().CanvasToScreen(object.TransformPoint(object.LocalRect().center()));
    PointerInput& pointer = session_->host().input();
    pointer.x = at.x;
    pointer.y = at.y;
    pointer.held = pointer.pressed = true;
    session_->Frame(kFrameSeconds, false);
    pointer.held = false;
    pointer.released = true;
    session_->Frame(kFrameSeconds, false);
  }

  void OpenWheel() {
    manager().ShowPopup(EconomyConst::POPUP_TURNTABLE);
    Seconds(0.5f);
  }

  test::TempFolder folder_{"marivex-window-frame-" + std::to_string(getpid())};
  std::optional<WindowPlatform> platform_;
  HeadlessAudioSystem audio_;
  std::unique_ptr<MyGame> game_;
  std::unique_ptr<ScreensGame> session_;
};

TEST_P(WindowFrameTest, TheKeptPictureUnderAPopupMatchesDirectDrawing) {
  OpenWheel();
  EXPECT_FALSE(Frame().backdropKept);  // the first frame under the popup draws the picture
  Picture kept;
  const WindowFrame::Drawn drawn = Frame(&kept);
  EXPECT_TRUE(drawn.backdropKept);
  EXPECT_FALSE(drawn.worldDrawn);
  const Picture direct = Direct();
  EXPECT_TRUE(LookTheSame(kept, direct));
}

TEST_P(WindowFrameTest, MovingTheCameraDrawsThePictureAgain) {
  OpenWheel();
  Frame();
  ASSERT_TRUE(Frame().backdropKept);
  Node& camera = session_->host().world().camera().node();
  camera.SetPosition(camera.position() + glm::vec3(0.0f, 0.5f, 0.0f));
  Picture moved;
  const WindowFrame::Drawn drawn = Frame(&moved);
  EXPECT_FALSE(drawn.backdropKept);
  EXPECT_TRUE(drawn.worldDrawn);
  EXPECT_TRUE(LookTheSame(moved, Direct()));
  EXPECT_TRUE(Frame().backdropKept);
}

TEST_P(WindowFrameTest, FramesAreWholeAgainOnceThePopupCloses) {
  OpenWheel();
  Picture under;
  for (int frame = 0; frame < 3; ++frame) Frame(&under);
  manager().HidePopup();
  for (int frame = 0; frame < 3; ++frame) {
    session_->Frame(kFrameSeconds, false);
    Picture after;
    const WindowFrame::Drawn drawn = Frame(&after);
    EXPECT_FALSE(drawn.backdropKept);
    EXPECT_TRUE(drawn.worldDrawn);
    EXPECT_TRUE(LookTheSame(after, Direct()));
    // Not the kept picture: the dim is gone from most of the window.
    EXPECT_GT(ChangedPixels(after, under), after.width * after.height / 2);
  }
}

TEST_P(WindowFrameTest, TheShopsOpaquePageHidesTheWorldAndLooksTheSame) {
  Tap(*ui().canvas().root().Find("Panel_Game/Panel_ReadyLeft/Button_Shop"));
  Seconds(2.5f);  // the slide in
  Picture shop;
  const WindowFrame::Drawn drawn = Frame(&shop);
  EXPECT_FALSE(drawn.worldDrawn);
  EXPECT_TRUE(LookTheSame(shop, Direct()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFrameTest,
                         testing::Values(glm::ivec2(540, 960), glm::ivec2(1125, 2436)),
                         [](const testing::TestParamInfo<glm::ivec2>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace marivex
