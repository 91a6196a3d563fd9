#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace marivex {
namespace {

struct WindowSizeCase {
  const char* text;
  int width, height;   // 0: refused
  const char* saying;  // part of the refusal
};

class WindowSizeTest : public testing::TestWithParam<WindowSizeCase> {};

TEST_P(WindowSizeTest, ReadsWidthByHeightOrSaysWhy) {
  const WindowSizeCase& c = GetParam();
  int width = 11, height = 13;
  const std::string error = command_line::ParseWindowSize(c.text, width, height);
  if (c.width == 0) {
    EXPECT_NE(error.find(c.saying), std::string::npos) << error;
    EXPECT_NE(error.find(c.text), std::string::npos) << "names what was given: " << error;
    EXPECT_EQ(width, 11) << "left alone";
    EXPECT_EQ(height, 13);
  } else {
    EXPECT_EQ(error, "");
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSizeTest,
                         testing::Values(WindowSizeCase{"1080x1920", 1080, 1920, ""},
                                         WindowSizeCase{"200x200", 200, 200, ""},
                                         WindowSizeCase{"8192x8192", 8192, 8192, ""},
                                         WindowSizeCase{"1125x2436", 1125, 2436, ""},
                                         WindowSizeCase{"199x960", 0, 0, "200 to 8192"},
                                         WindowSizeCase{"540x8193", 0, 0, "200 to 8192"},
                                         WindowSizeCase{"0x0", 0, 0, "200 to 8192"},
                                         WindowSizeCase{"-540x960", 0, 0, "200 to 8192"},
                                         WindowSizeCase{"540.5x960", 0, 0, "whole pixels"},
                                         WindowSizeCase{"540x", 0, 0, "whole pixels"},
                                         WindowSizeCase{"x960", 0, 0, "whole pixels"},
                                         WindowSizeCase{"540x960x2", 0, 0, "whole pixels"},
                                         WindowSizeCase{"99999999999x960", 0, 0, "whole pixels"},
                                         WindowSizeCase{"540 960", 0, 0, "WIDTHxHEIGHT"},
                                         WindowSizeCase{"", 0, 0, "WIDTHxHEIGHT"}));

TEST(LangOption, CnStandsForSimplifiedChineseAndLocalesPassAsTheyAre) {
  const struct {
    const char* given;
    const char* locale;
  } cases[] = {{"cn", "zh_CN"},
               {"CN", "zh_CN"},
               {"zh_CN", "zh_CN"},
               {"zh_TW", "zh_TW"},
               {"ru", "ru"},
               {"pt-BR", "pt-BR"},
               {"en_US.UTF-8", "en_US.UTF-8"}};
  for (const auto& c : cases) {
    CLI::App app;
    std::string locale = "unset";
    command_line::AddLangOption(app, locale);
    const char* argv[] = {"marivex", "--lang", c.given};
    app.parse(3, argv);
    EXPECT_EQ(locale, c.locale) << c.given;
  }
}

// The program refuses a bad size before it opens anything, with status 2 and the reason.
TEST(WindowSizeOption, ABadSizeStopsTheGameWithStatusTwo) {
  const test::TempFolder folder{"marivex-window-size"};
  const std::filesystem::path said = folder / "err.txt";
  const std::string command = std::string(MARIVEX_BIN_DIR) +
                              "/marivex --headless --window-size 100x960 --data-dir " +
                              (folder / "data").string() + " > /dev/null 2> " + said.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(said);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("200 to 8192"), std::string::npos) << text;
}

}  // namespace
}  // namespace marivex
