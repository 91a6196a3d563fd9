/*
 * Drives the whole screen stack frame by frame from start-up to the first tap, and checks the hold
 * on the loading screen and the change from the home face to the playing face. Each test builds
 * its own rig, so no state carries over.
 */
#include <gtest/gtest.h>

#include "progress/game_info_controller.h"
#include "run/world.h"
#include "screens_rig.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"
#include "ui/screens/panel_loading.h"

namespace marivex {
namespace {

using testing_screens::ScreensRig;
using Outcome = testing_screens::ScriptedAds::Outcome;

TEST(ScreensFlow, LoadingStaysHalfASecondAfterTheLoadThenTheHomeFace) {
  ScreensRig rig;
  rig.Start();
  ASSERT_TRUE(rig.Current(UIConst::PANEL_LOADING));
  // Taken after Start, so only a world load made during the frames that follow ends the wait
  // below.
  const int loadsBefore = rig.host().worldLoads();
  ASSERT_TRUE(rig.Until([&] { return rig.host().worldLoads() > loadsBefore; }, 1.0f));
  const float loadedAt = rig.now();
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  // The lower bound forgives a millisecond of float error; the upper one allows three frames,
  // since Until looks only between frames.
  EXPECT_GE(rig.now() - loadedAt, 0.5f - 1e-3f);
  EXPECT_LE(rig.now() - loadedAt, 0.5f + 3 * ScreensRig::kFrame);
  auto& game = rig.Screen<PanelGame>(UIConst::PANEL_GAME);
  EXPECT_TRUE(game.homeFace());
  EXPECT_FALSE(game.playingFace());
  EXPECT_TRUE(rig.world().controller().isPause);
}

TEST(ScreensFlow, TappingTheStartAreaStartsTheRunOnThePlayingFace) {
  ScreensRig rig;
  rig.Start();
  ASSERT_TRUE(rig.Until([&] { return rig.Current(UIConst::PANEL_GAME); }, 2.0f));
  auto& game = rig.Screen<PanelGame>(UIConst::PANEL_GAME);
  rig.Tap(game.startButton->object());
  EXPECT_TRUE(game.playingFace());
  EXPECT_FALSE(game.homeFace());
  EXPECT_FALSE(rig.world().controller().isPause);
  EXPECT_TRUE(rig.Logged("StartGame"));
}

}  // namespace
}  // namespace marivex
