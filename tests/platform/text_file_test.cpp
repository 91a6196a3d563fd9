#include "platform/core/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace marivex {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const fs::path folder_ =
      fs::temp_directory_path() / ("marivex-text-file-" + std::to_string(::getpid()));
};

TEST_F(TextFileTest, ReadsAWholeFileAndAnEmptyOne) {
  const std::string bytes(200000, 'x');  // several reads' worth
  std::ofstream(folder_ / "big", std::ios::binary) << bytes;
  std::ofstream(folder_ / "empty", std::ios::binary);
  std::string text, error;
  ASSERT_TRUE(ReadTextFile(folder_ / "big", text, error)) << error;
  EXPECT_EQ(text, bytes);
  ASSERT_TRUE(ReadTextFile(folder_ / "empty", text, error)) << error;
  EXPECT_EQ(text, "");
}

TEST_F(TextFileTest, WhatIsNoReadableFileGivesAReasonInsteadOfThrowing) {
  fs::create_directory(folder_ / "folder");
  fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"folder", "is a folder"}, {"missing", "no such file"}, {"dangling", "no such"}};
  for (const auto& unreadable : cases) {
    SCOPED_TRACE(unreadable.name);
    std::string text = "kept", error;
    EXPECT_FALSE(ReadTextFile(folder_ / unreadable.name, text, error));
    EXPECT_NE(error.find(unreadable.reason), std::string::npos) << error;
    EXPECT_EQ(text, "kept");
  }
}

}  // namespace
}  // namespace marivex
