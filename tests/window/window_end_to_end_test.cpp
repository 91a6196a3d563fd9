#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/storage/key_value_store.h"
#include "window/game_process.h"

namespace marivex {
namespace {

// Taps to start, steers left and right for 20 seconds of game time, taking pictures on the way.
std::string SteeringScript(const fs::path& folder) {
  std::string script = "tap 270 700\nwait 0.5\n";
  for (int i = 0; i < 10; ++i) {
    script += "drag 270 700 120 700 0.5\nwait 0.25\ndrag 120 700 420 700 1\nwait 0.25\n";
    if (i == 2 || i == 9)
      script += "screenshot " + (folder / ("run" + std::to_string(i) + ".png")).string() + "\n";
  }
  return script + "quit\n";
}

TEST_F(GameProcess, AScriptedRunDrawsTheRoadAndTheObstacles) {
  const Display display = HaveXvfb() ? Display::Xvfb : Display::Offscreen;
  const fs::path script = WriteScript(SteeringScript(folder_));
  const Outcome outcome = Run("--seed 7 --fixed-dt 0.0166667 --script " + script.string(), display);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const Png early = ReadPng(File("run2.png"));
  const Png late = ReadPng(File("run9.png"));
  ASSERT_EQ(early.width, 540);
  ASSERT_EQ(early.height, 960);
  ASSERT_EQ(late.width, 540);
  EXPECT_GT(early.Colours(), 200u);  // a lit, textured, fogged scene, not a cleared screen
  EXPECT_GT(late.Colours(), 200u);
  EXPECT_NE(early.rgba, late.rgba);  // the run moved on
}

// The frames of a window run during a number change against the same run with no sweep
// (content whose sweep lasts 0 s): the same pictures before and after, a bright band on the ball
// while it lasts. The autopilot plays (the benchmark's run); headless play of the same seed is
// the same game, so the store's count of number changes after N headless frames tells when the
// first one comes.
TEST_F(GameProcess, ANumberChangeSweepsABandAcrossTheBall) {
  constexpr double kFrame = 1.0 / 30.0;
  const std::string play = "--seed 1 --fixed-dt 0.0333333 ";
  const Display display = HaveXvfb() ? Display::Xvfb : Display::Offscreen;
  const auto changes = [&](int frames) {
    fs::remove_all(folder_ / "data");
    EXPECT_EQ(Run("--headless " + play + "--frames " + std::to_string(frames)).status, 0);
    return OpenSqliteStore(folder_ / "data")->GetInt("ChangeTimes", 0);
  };
  int before = 0, by = 1800;  // frames: no change yet after `before`, one by `by`
  ASSERT_GT(changes(by), 0) << "the autopilot takes no number change in a minute of this run";
  while (by - before > 2) {
    const int middle = (before + by) / 2;
    (changes(middle) > 0 ? by : before) = middle;
  }
  // Pictures half a second before the change, a sixth and a third of a second into it (the
  // sweep lasts 0.55 s) and a second and a half after it.
  const int shots[] = {by - 15, by + 5, by + 10, by + 45};
  std::string script;
  int at = 0;
  for (const int frame : shots) {
    script += "wait " + std::to_string((frame - at) * kFrame) + "\nscreenshot " +
              File("shot" + std::to_string(frame) + ".png").string() + "\n";
    at = frame;
  }
  const fs::path file = WriteScript(script);
  const fs::path unswept = folder_ / "content";
  fs::copy(MARIVEX_CONTENT_DIR, unswept, fs::copy_options::recursive);
  {
    std::ifstream in(unswept / "scenes" / "main.json");
    nlohmann::json tuning = nlohmann::json::parse(in);
    tuning["PlayerController"]["changeNumberSeconds"] = 0;
    std::ofstream(unswept / "scenes" / "main.json") << tuning.dump();
  }
  const std::string window =
      play + "--bench-frames " + std::to_string(shots[3] + 30) + " --script " + file.string();
  std::vector<Png> swept, plain;
  for (const bool sweep : {true, false}) {
    fs::remove_all(folder_ / "data");
    const Outcome outcome = Run(window + (sweep ? "" : " --content " + unswept.string()), display);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const int frame : shots) {
      const fs::path shot = File("shot" + std::to_string(frame) + ".png");
      (sweep ? swept : plain).push_back(ReadPng(shot));
      if (sweep) fs::rename(shot, File("swept" + std::to_string(frame) + ".png"));
    }
  }
  for (std::size_t i = 0; i < swept.size(); ++i) {
    ASSERT_EQ(swept[i].width, 540) << "shot " << shots[i];
    ASSERT_EQ(plain[i].width, 540) << "shot " << shots[i];
  }
  EXPECT_EQ(swept[0].rgba, plain[0].rgba) << "before the change the runs look the same";
  EXPECT_EQ(swept[3].rgba, plain[3].rgba) << "and again once the sweep is over";
  for (std::size_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE("shot " + std::to_string(shots[i]) + " (" + File("swept").string() + "...)");
    int changed = 0;
    int left = 540, right = 0, top = 960, bottom = 0;
    for (int y = 0; y < swept[i].height; ++y) {
      for (int x = 0; x < swept[i].width; ++x) {
        const std::size_t p = static_cast<std::size_t>(y * swept[i].width + x) * 4;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
          difference += std::abs(swept[i].rgba[p + c] - plain[i].rgba[p + c]);
        if (difference == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        if (difference > 60) ++changed;
      }
    }
    EXPECT_GT(changed, 60) << "a band of light on the ball";
    // What differs is the ball, which stands about 70 pixels across on this screen.
    EXPECT_LT(right - left, 110);
    EXPECT_LT(bottom - top, 110);
  }
}

TEST_F(GameProcess, TheSameSeedAndScriptReplayTheSameFrames) {
  const std::string script = "tap 270 700\nwait 1\ndrag 270 700 150 700 1\nwait 0.5\nscreenshot " +
                             File("replay.png").string() + "\nquit\n";
  const fs::path file = WriteScript(script);
  const std::string arguments = "--seed 3 --fixed-dt 0.02 --script " + file.string();
  ASSERT_EQ(Run(arguments).status, 0);
  const Png first = ReadPng(File("replay.png"));
  fs::remove_all(folder_ / "data");  // a fresh player both times
  ASSERT_EQ(Run(arguments).status, 0);
  const Png second = ReadPng(File("replay.png"));
  ASSERT_FALSE(first.rgba.empty());
  EXPECT_EQ(first.rgba, second.rgba);
}

TEST_F(GameProcess, ScreenshotAfterFramesWritesTheLastFrame) {
  const Outcome outcome = Run("--frames 5 --screenshot " + File("last.png").string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadPng(File("last.png")).width, 540);
}

TEST_F(GameProcess, F12SavesIntoTheDataFolderAndEscapeQuits) {
  const fs::path script = WriteScript("key F12\nwait 0.1\nkey Escape\nwait 5\nscreenshot " +
                                      File("too-late.png").string() + "\n");
  const Outcome outcome = Run("--fixed-dt 0.02 --script " + script.string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  int shots = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "data")) {
    if (entry.path().filename().string().rfind("screenshot-", 0) == 0) {
      ++shots;
      EXPECT_EQ(ReadPng(entry.path()).width, 540);
    }
  }
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(fs::exists(File("too-late.png")));
}

TEST_F(GameProcess, ABadScriptLineStopsWithItsLineNumber) {
  const fs::path script = WriteScript("tap 1 1\ntapp 2 2\n");
  const Outcome outcome = Run("--script " + script.string());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("line 2: unknown command 'tapp'"), std::string::npos) << outcome.err;
}

// A picture the script asks for where none can be written: the error is logged, the pictures
// that can be written still are, and the run does not end as a success.
TEST_F(GameProcess, AScreenshotThatCannotBeWrittenFailsTheRun) {
  std::ofstream(File("a-file")) << "not a folder";
  const fs::path script =
      WriteScript("wait 0.1\nscreenshot " + (File("a-file") / "shot.png").string() +
                  "\nscreenshot " + File("good.png").string() + "\nquit\n");
  const Outcome outcome = Run("--fixed-dt 0.02 --script " + script.string());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("cannot be written to " + (File("a-file") / "shot.png").string()),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(ReadPng(File("good.png")).width, 540);
}

TEST_F(GameProcess, OptionsThatMakeNoSenseAreRefusedWithStatusTwo) {
  const std::string cases[] = {"--fixed-dt nan",
                               "--fixed-dt inf",
                               "--fixed-dt -0.01",
                               "--seed 99999999999999999999999",
                               "--seed -1",
                               "--script " + folder_.string(),
                               "--script " + File("no-such-script").string()};
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    const Outcome outcome = Run("--headless --frames 2 " + arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_FALSE(outcome.err.empty() && outcome.out.empty()) << "says what is wrong";
  }
}

TEST_F(GameProcess, WithoutAnOpenGLWindowItSaysSoAndExitsWithOne) {
  const Outcome outcome = Run("--frames 1", Display::Broken);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("marivex: No video"), std::string::npos) << outcome.err;
}

TEST_F(GameProcess, ADriverBelowTheNeededOpenGLSaysSoAndExitsWithOne) {
  // Mesa can be told to offer less than the 3.3 core (or ES 3.0) context the renderer needs.
  const Outcome outcome = Run("--frames 1", Display::Offscreen,
                              "MESA_GL_VERSION_OVERRIDE=3.0 MESA_GLES_VERSION_OVERRIDE=2.0");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("context can be had"), std::string::npos) << outcome.err;
}

TEST_F(GameProcess, HeadlessPlaysTheSameGameWithoutAWindow) {
  const fs::path script = WriteScript("tap 270 700\nwait 2\ndrag 270 700 100 700 1\nquit\n");
  const Outcome outcome = Run("--headless --fixed-dt 0.02 --script " + script.string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const nlohmann::json summary = nlohmann::json::parse(outcome.out);
  EXPECT_GT(summary["frames"].get<int>(), 100);
  EXPECT_GT(summary["draw_calls"].get<int>(), 0);
}

TEST_F(GameProcess, TheBenchmarkPrintsItsFigures) {
  const Outcome outcome = Run("--bench-frames 30");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const nlohmann::json figures = nlohmann::json::parse(outcome.out);
  for (const char* key : {"frames", "median_ms", "p99_ms", "clear_median_ms", "draw_calls",
                          "triangles", "first_frame_ms", "home_ready_ms", "restart_to_home_ms"})
    EXPECT_TRUE(figures.contains(key)) << key;
  EXPECT_EQ(figures["frames"].get<int>(), 30);
  EXPECT_GT(figures["all_frames"].get<int>(), 30);  // loading, home and the restart beside them
  // The run was reached through the home face and restarted back to it.
  EXPECT_GT(figures["home_ready_ms"].get<double>(), figures["first_frame_ms"].get<double>());
  // The loading screen waits 0.5 s of game time; the clock is read after its first frame was
  // drawn, which already counted towards the wait, so allow that one frame.
  EXPECT_GE(figures["restart_to_home_ms"].get<double>(), 450.0);
  EXPECT_LE(figures["draw_calls"].get<int>(), 40);
  EXPECT_GT(figures["triangles"].get<int>(), 0);
}

}  // namespace
}  // namespace marivex
