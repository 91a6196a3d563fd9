/*
 * Runs ReadTextFile against real entries in a temporary folder. Readable files must come back byte
 * for byte, and paths that cannot be read must return false with a reason and leave the caller's
 * text alone. Each test creates the entries it needs first, then reads them.
 */
#include "platform/core/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public testing::Test {
 protected:
  const test::TempFolder temp_{"marivex-text-file"};
  // A reference into temp_, so temp_ has to stay declared above it.
  const fs::path& folder_ = temp_.path();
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
  // The link itself exists but its target does not, so it fails like a missing file.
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
