#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/child_process.h"
#include "platform/sdl/screenshot.h"
#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoContent =
    fs::path(MARIVEX_TEST_FIXTURES) / ".." / ".." / "tools" / "ui_demo" / "content" / "ui";

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
  // Stays -1 unless the child exits by itself; one killed by a signal also reports -1.
  int status = -1;
  std::string out, err;
};

// The UI demo drawn offscreen, or under Xvfb when `xvfb` and it is installed.
class UiDemo : public testing::Test {
 protected:
  Outcome Run(std::vector<std::string> arguments, bool xvfb = false) const {
    arguments.insert(arguments.begin(), MARIVEX_UI_DEMO);
    if (xvfb) {
      // These go ahead of the demo's path, since xvfb-run takes its own options first. -a picks a
      // free display number, and the 1200x2500 screen has room for the largest window, 1125x2436.
      arguments.insert(arguments.begin(), {"-a", "-s", "-screen 0 1200x2500x24"});
    } else {
      // env reads this leading assignment as a variable for the demo alone, leaving the test's own
      // environment as it was.
      arguments.insert(arguments.begin(), "SDL_VIDEODRIVER=offscreen");
    }
    testing_support::ChildProcess demo(xvfb ? "/usr/bin/xvfb-run" : "/usr/bin/env", arguments,
                                       folder_ / "err");
    // Waiting comes first so that the error file is complete when it is read.
    const int raw = demo.Wait();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, demo.output(), ReadText(folder_ / "err")};
  }
  // Declared before folder_, which refers to its path: members are initialised in this order.
  test::TempFolder temp_{"marivex-ui-demo"};
  const fs::path& folder_ = temp_.path();
};

// The colour of a picture's pixel (x right, y down).
glm::ivec3 At(const Picture& picture, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
  const glm::ivec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

TEST_F(UiDemo, DrawsItsScreenInOneCallAtEverySize) {
  struct Size {
    int width, height;
    bool xvfb;
  };
  const bool haveXvfb = fs::exists("/usr/bin/xvfb-run");
  for (const Size size : {Size{540, 960, false}, Size{1125, 2436, false}, Size{540, 960, true}}) {
    if (size.xvfb && !haveXvfb) continue;
    const fs::path shot = fs::path(testing::TempDir()) /
                          ("marivex-ui-demo-" + std::to_string(::getpid()) + "-" +
                           std::to_string(size.width) + (size.xvfb ? "-xvfb" : "") + ".png");
    const Outcome outcome = Run({"--width", std::to_string(size.width), "--height",
                                 std::to_string(size.height), "--frames", "90", "--burst-at", "80",
                                 "--tab", "Tail", "--type", "Li 明", "--screenshot", shot.string()},
                                size.xvfb);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("draw calls 1,"), std::string::npos) << outcome.out;
    const Picture png = ReadPng(shot);
    ASSERT_EQ(png.width, size.width) << shot;
    std::cout << "UI demo picture: " << shot.string() << "\n";
    const float s = static_cast<float>(size.width) / 750.0f;  // pixels per reference unit
    // The peach backdrop in a corner; white letters with a dark rim in the title.
    EXPECT_TRUE(Near(At(png, 2, png.height - 2), {0xFC, 0xDB, 0xBD}, 3));
    int white = 0, rim = 0;
    for (int x = 0; x < png.width; ++x) {
      const glm::ivec3 pixel = At(png, x, static_cast<int>(95 * s));
      white += pixel.r > 240 && pixel.g > 240 && pixel.b > 240 ? 1 : 0;
      rim += pixel.r < 60 && pixel.g < 70 && pixel.b < 100 ? 1 : 0;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(rim, 10);
    // The field shows what was typed: dark ink on white, left of the field's middle.
    int ink = 0;
    for (int x = static_cast<int>(60 * s); x < static_cast<int>(375 * s); ++x)
      ink += At(png, x, static_cast<int>(895 * s)).r < 100 ? 1 : 0;
    EXPECT_GT(ink, 3);
  }
}

TEST_F(UiDemo, RefusesAScreenThatLacksAnObjectItBindsNamingTheFileAndPath) {
  const fs::path content = folder_ / "ui";
  fs::copy(kDemoContent, content, fs::copy_options::recursive);
  std::string screen = ReadText(content / "Panel_Demo.json");
  // The quotes are part of the search, so a longer name that merely starts the same is not hit.
  // They also make up the 11 characters replaced below.
  const std::size_t at = screen.find("\"Button_Go\"");
  ASSERT_NE(at, std::string::npos);
  screen.replace(at, 11, "\"Button_Gone\"");
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the demo starts.
  std::ofstream(content / "Panel_Demo.json") << screen;
  const Outcome outcome = Run({"--frames", "1", "--content", content.string(), "--screenshot",
                               (folder_ / "x.png").string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find((content / "Panel_Demo.json").string() +
                             ": Panel_Demo/Panel_Revive/Button_Go: no such object"),
            std::string::npos)
      << outcome.err;
}

}  // namespace
}  // namespace marivex
