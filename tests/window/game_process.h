#pragma once

#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace marivex {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool HaveXvfb() {
  return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

// Runs the game binary in a fresh data folder; `display` picks Xvfb (when installed) or SDL's
// offscreen driver. Sound goes to SDL's dummy device.
class GameProcess : public testing::Test {
 protected:
  void SetUp() override {
    // Named by process too: two build trees may run the same test at once.
    folder_ = fs::path(testing::TempDir()) /
              ("marivex-e2e-" + std::to_string(getpid()) + "-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_TRUE(fs::exists(Binary())) << "build the marivex target first: " << Binary();
  }

  // A failed test leaves its pictures and logs to look at.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }

  static fs::path Binary() { return fs::path(MARIVEX_BIN_DIR) / "marivex"; }

  fs::path File(const std::string& name) const { return folder_ / name; }
  fs::path DataDir() const { return folder_ / "data"; }

  fs::path WriteScript(const std::string& text) const {
    const fs::path file = File("script.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(file) << text;
    return file;
  }

  enum class Display { Xvfb, Offscreen, Broken };

  // The data folder is kept between calls, so a second Run in one test continues from the first
  // one's data, while out.txt and err.txt are overwritten.
  Outcome Run(const std::string& arguments, Display display = Display::Offscreen,
              const std::string& environment = "") const {
    // The shell parses this string unquoted, so the paths must hold no spaces.
    std::string command = "env SDL_AUDIODRIVER=dummy " + environment + " ";
    if (display == Display::Offscreen) command += "SDL_VIDEODRIVER=offscreen ";
    if (display == Display::Broken) command += "SDL_VIDEODRIVER=no-such-driver ";
    // The wrapper goes in front, so env and its variables apply to the game inside it.
    if (display == Display::Xvfb) command = "xvfb-run -a -s '-screen 0 540x960x24' " + command;
    command += Binary().string() + " --data-dir " + DataDir().string() + " " + arguments + " > " +
               File("out.txt").string() + " 2> " + File("err.txt").string();
    Outcome outcome;
    const int raw = std::system(command.c_str());
    // A raw status of 0x0300 gives 3; an abnormal end gives -1.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadText(File("out.txt"));
    outcome.err = ReadText(File("err.txt"));
    return outcome;
  }

  fs::path folder_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  std::size_t Colours() const {
    std::set<std::uint32_t> seen;
    // Alpha is left out of the key: bytes 1, 2, 3 pack to 0x030201.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      seen.insert(rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16));
    return seen.size();
  }
  // The caller keeps x and y inside the picture. At width 540, (10, 2) starts at byte (2 * 540 +
  // 10) * 4 = 4360.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // How many pixels of the box [x0, x1) × [y0, y1) pass `test`.
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += test(At(x, y)) ? 1 : 0;
    return count;
  }
};

inline Png ReadPng(const fs::path& file) {
  Png png;
  int channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
  // A failed load returns empty rgba, so Colours gives 0 and At must not be called.
  if (pixels == nullptr) return png;
  png.rgba.assign(pixels, pixels + static_cast<std::size_t>(png.width) * png.height * 4);
  stbi_image_free(pixels);
  return png;
}

}  // namespace marivex
