// The programs on a data folder that another running game holds.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/storage/data_folder_lock.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

// Every file of a folder with its bytes and its modification time.
struct FileState {
  std::string bytes;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> FolderState(const fs::path& folder) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()] = {
        std::string(std::istreambuf_iterator<char>(in), {}),
        info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
  }
  return files;
}

struct Program {
  const char* name;
  const char* binary;
  std::vector<std::string> arguments;
  const char* videoDriver;  // for the window: SDL's offscreen driver, so no display is needed
};

void PrintTo(const Program& program, std::ostream* out) {
  *out << program.name;
}

class HeldFolderTest : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("marivex-held-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
    if (!fs::exists(Binary())) GTEST_SKIP() << Binary() << " is not built";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Binary() const { return fs::path(MARIVEX_BIN_DIR) / GetParam().binary; }
  fs::path Data() const { return folder_ / "data"; }

  std::unique_ptr<ChildProcess> Start() const {
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--data-dir", Data().string()});
    if (GetParam().videoDriver) ::setenv("SDL_VIDEODRIVER", GetParam().videoDriver, 1);
    auto child = std::make_unique<ChildProcess>(Binary(), arguments, folder_ / "err.txt");
    ::unsetenv("SDL_VIDEODRIVER");
    return child;
  }

  // The store's log exists once the game has the folder and its store open.
  bool WaitUntilPlaying() const {
    for (int i = 0; i < 2000; ++i) {
      if (fs::exists(Data() / "progress.db-wal")) return true;
      ::usleep(5000);
    }
    return false;
  }

  std::string ErrorText() const {
    std::ifstream in(folder_ / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the program while this process holds the folder: it must say so and leave everything.
  void ExpectRefusedAndUntouched() {
    DataFolderLock held(Data());
    ASSERT_EQ(held.state(), DataFolderLock::State::Held);
    const auto before = FolderState(Data());
    const std::unique_ptr<ChildProcess> program = Start();
    ASSERT_TRUE(program->started());
    const int status = program->Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kDataFolderBusyStatus);
    EXPECT_EQ(program->output(), "");
    const std::string said = ErrorText();
    EXPECT_NE(said.find(Data().string()), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(FolderState(Data()), before) << "nothing made, changed or removed";
  }

  fs::path folder_;
};

TEST_P(HeldFolderTest, AFreshFolderStaysEmpty) {
  ExpectRefusedAndUntouched();
  EXPECT_EQ(FolderState(Data()).size(), 1u) << "only the holder's lock file";
}

TEST_P(HeldFolderTest, AFolderWithProgressIsLeftAsItWas) {
  {
    const std::unique_ptr<ChildProcess> first = Start();  // plays and leaves its files
    ASSERT_TRUE(first->started());
    const int status = first->Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ErrorText();
  }
  ASSERT_TRUE(fs::exists(Data() / "progress.db"));
  ExpectRefusedAndUntouched();
}

TEST_P(HeldFolderTest, TheLockOfAKilledGameBlocksNothing) {
  {
    const std::unique_ptr<ChildProcess> killed = Start();
    ASSERT_TRUE(killed->started());
    ASSERT_TRUE(WaitUntilPlaying()) << ErrorText();
    killed->Kill();
  }
  const std::unique_ptr<ChildProcess> next = Start();
  const int status = next->Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ErrorText();
}

// Each program goes on long enough to be killed while it plays, and then ends by itself; the
// window's only in a build that has the window.
const Program kPrograms[] = {
    Program{"Sim", "marivex-sim", {"--runs", "3", "--json"}, nullptr},
    Program{"Headless", "marivex", {"--headless", "--frames", "4000"}, nullptr},
#ifdef MARIVEX_HAS_WINDOW
    Program{"Window", "marivex", {"--frames", "600"}, "offscreen"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, HeldFolderTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace marivex
