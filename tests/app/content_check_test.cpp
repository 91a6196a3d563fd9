// The content check over a copy of the shipped content, broken one resource at a time.

#include "app/content_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run/run_tuning.h"
#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the content folder, so it can overwrite files without
// touching the source, while the generated folder is passed as a second root and used in place. A
// test damages the copy or the tuning, then either calls CheckResources and searches its report,
// or runs the program through the shell and reads its exit status and captured output.
class ContentCheckTest : public testing::Test {
 protected:
  void SetUp() override { fs::copy(MARIVEX_CONTENT_DIR, content(), fs::copy_options::recursive); }

  fs::path content() const { return folder_ / "content"; }
  std::vector<fs::path> Roots() const { return {content(), MARIVEX_GENERATED_DIR}; }
  void Write(const std::string& file, const std::string& text) const {
    // An output stream creates a missing file but not a missing folder. The temporary stream
    // closes at the end of the statement, so the text is written out before a check reads it.
    fs::create_directories((content() / file).parent_path());
    std::ofstream(content() / file, std::ios::binary) << text;
  }

  // Must stay declared before folder_, which is bound to this object's path during construction.
  const test::TempFolder temp_{"marivex-content-check"};
  const fs::path& folder_ = temp_.path();
};

TEST_F(ContentCheckTest, TheShippedContentLoadsWhole) {
  std::ostringstream out;
  EXPECT_TRUE(CheckResources(Roots(), RunTuning{}, out)) << out.str();
  EXPECT_NE(out.str().find("resources load"), std::string::npos);
}

TEST_F(ContentCheckTest, TheFirstBrokenResourceIsNamed) {
  const struct {
    const char* file;  // under the content copy
    std::string text;
    const char* named;  // in the report
  } cases[] = {
      {"Materials/Road.json", R"({"shader": "Glass"})", "broken material Materials/Road ("},
      {"Prefabs/Tail/tail_comet.json", R"({"name": "x", "mesh": "Meshes/Nowhere"})",
       "broken template Prefabs/Tail/tail_comet ("},
      {"Meshes/Ball.obj", "v 0 0 0\nf 1 2 3\n", "broken mesh Meshes/Ball ("},
      {"Texture/Number/5.png", "not a picture", "broken picture Texture/Number/5 ("},
      {"Sounds/Ram.wav", "RIFF", "broken sound Sounds/Ram ("},
  };
  // The cases share one copy, so each is undone before the next; otherwise an earlier broken file
  // could fail the later checks.
  for (const auto& broken : cases) {
    SCOPED_TRACE(broken.file);
    const fs::path file = content() / broken.file;
    const bool existed = fs::exists(file);
    std::string before;
    if (existed) {
      std::ifstream in(file, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    Write(broken.file, broken.text);
    std::ostringstream out;
    EXPECT_FALSE(CheckResources(Roots(), RunTuning{}, out));
    EXPECT_NE(out.str().find(broken.named), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(file.string()), std::string::npos) << out.str();
    if (existed)
      Write(broken.file, before);
    else
      fs::remove(file);
  }
}

TEST_F(ContentCheckTest, ALookTheTuningNamesMustExist) {
  RunTuning tuning;
  // No file is damaged here, so the failure has to come from the name in the tuning.
  tuning.looks.ballMaterial = "Materials/NoSuchBall";
  std::ostringstream out;
  EXPECT_FALSE(CheckResources(Roots(), tuning, out));
  EXPECT_NE(out.str().find("Materials/NoSuchBall"), std::string::npos) << out.str();
}

TEST_F(ContentCheckTest, TheProgramExitsWithTwoOnBrokenContent) {
  Write("Materials/Ball.json", "{");
  const std::string command = (fs::path(MARIVEX_BIN_DIR) / "marivex").string() +
                              " --check-content --content " + content().string() + " > " +
                              (folder_ / "out.txt").string() + " 2>&1";
  // This is a raw wait status, not the exit code: on Linux an exit with 2 arrives as 512, hence
  // the macros below.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  std::ifstream in(folder_ / "out.txt");
  const std::string out(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(out.find("broken material Materials/Ball"), std::string::npos) << out;
}

}  // namespace
}  // namespace marivex
