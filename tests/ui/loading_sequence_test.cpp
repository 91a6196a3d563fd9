/*
 * Runs LoadingSequence on a real FrameLoop with a scene loader that finishes after a chosen number
 * of frames. Rig::Frame advances the loop first and the fake load second, so the sequence sees new
 * progress one frame later. The hooks count backdrop calls and note the clock time at which the
 * home face is entered.
 */
#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "ui/loading_sequence.h"
#include "ui/scene_loader.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Progress is a plain frame count that LoadSceneAsync sets back to 0. With framesToLoad at 0 the
// load is done at once and reports 1, which avoids a division by zero. The count runs on after the
// end, so LoadProgress can go above 1.
class FakeLoader : public SceneLoader {
 public:
  void LoadSceneAsync(std::string_view name) override {
    lastScene = std::string(name);
    ++loads;
    frame = 0;
  }
  bool LoadDone() const override { return frame >= framesToLoad; }
  float LoadProgress() const override {
    return framesToLoad > 0 ? static_cast<float>(frame) / framesToLoad : 1.0f;
  }
  std::string lastScene;
  int loads = 0;
  int frame = 0;
  int framesToLoad = 0;
};

struct Rig {
  FrameLoop loop;
  FakeLoader loader;
  int backdrops = 0;
  float enteredAt = -1.0f;
  int entered = 0;
  // Must stay below loop and loader, which it is given while Rig is being built.
  LoadingSequence sequence{loop.routines(), loader,
                           LoadingSequence::Hooks{[this] { ++backdrops; },
                                                  [this] {
                                                    ++entered;
                                                    enteredAt = loop.clock().time;
                                                  }}};
  void Frame() {
    loop.Frame(kFrame);
    ++loader.frame;
  }
};

// Even a load done in the first frame keeps the loading screen up for 0.5 s after it.
TEST(LoadingSequence, HomeFaceComesHalfASecondAfterTheLoadIsDone) {
  for (int framesToLoad : {0, 12}) {
    SCOPED_TRACE(framesToLoad);
    Rig rig;
    rig.loader.framesToLoad = framesToLoad;
    rig.sequence.Start();
    EXPECT_EQ(rig.loader.loads, 0);  // the backdrop is drawn before the load begins
    EXPECT_EQ(rig.sequence.progress(), 0);
    float doneAt = -1.0f;
    for (int i = 0; i < 200 && rig.entered == 0; ++i) {
      rig.Frame();
      // loads is checked as well, because with 0 frames to load LoadDone is true even before the
      // load has begun. Only the first such frame sets doneAt.
      if (doneAt < 0 && rig.loader.loads == 1 && rig.loader.LoadDone())
        doneAt = rig.loop.clock().time;
    }
    EXPECT_EQ(rig.loader.lastScene, "Main");
    ASSERT_EQ(rig.entered, 1);
    EXPECT_EQ(rig.sequence.progress(), 100);
    EXPECT_GE(rig.enteredAt - doneAt, LoadingSequence::ENDING_TIME - 1e-4f);
    EXPECT_LE(rig.enteredAt - doneAt, LoadingSequence::ENDING_TIME + 3 * kFrame);
    EXPECT_GT(rig.backdrops, 1);
  }
}

TEST(LoadingSequence, EachShowingStartsAFreshLoadFromZero) {
  Rig rig;
  rig.loader.framesToLoad = 30;
  rig.sequence.Start();
  for (int i = 0; i < 20; ++i) rig.Frame();
  EXPECT_GT(rig.sequence.progress(), 0);
  // Starts again in the middle of the first load, at 20 frames of 30; the progress must drop to 0
  // at once, before another frame runs.
  rig.sequence.Start();
  EXPECT_EQ(rig.sequence.progress(), 0);
  for (int i = 0; i < 200 && rig.entered == 0; ++i) rig.Frame();
  EXPECT_EQ(rig.loader.loads, 2);
  EXPECT_EQ(rig.entered, 1);
}

}  // namespace
}  // namespace marivex
