/*
 * Tests that one DataFolderLock at a time can hold a data folder, between processes and inside
 * one. Each test works in its own temp folder and reads the lock's state: Held, Busy or
 * Unlockable. A forked child plays the other process; it reports through a pipe once it has tried
 * to lock and is later killed without running destructors. The last two tests cover
 * LockDataFolderOrSay, which returns null for a busy folder but an unlocked object for an
 * unlockable one.
 */
#include "platform/storage/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

extern char** environ;

namespace marivex {
namespace {

namespace fs = std::filesystem;
using State = DataFolderLock::State;

class DataFolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marivex-lock-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so pattern holds the folder's path only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of the test.
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  fs::path folder_;
};

// A child process that holds the folder until it is killed.
pid_t HoldInChild(const fs::path& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  // Empties the stdio buffers so that the child does not start with a copy of pending output that
  // could be printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // Made after the fork, so the child alone owns it, and kept alive by the endless loop below.
    DataFolderLock lock(folder);
    const char state = lock.state() == State::Held ? 'H' : 'x';
    (void)!::write(ready[1], &state, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // The read blocks until the child has tried to lock, so callers need no sleep. With the parent's
  // write end closed, a child that dies early makes it return 0 and the result is -1.
  char state = 0;
  const bool held = ::read(ready[0], &state, 1) == 1 && state == 'H';
  ::close(ready[0]);
  return held ? child : -1;
}

// SIGKILL cannot be caught, so the lock's destructor never runs in the child. Waiting for the
// child ensures it is gone before the folder is tried again.
void KillAndReap(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(DataFolderLockTest, AFolderHeldByAnotherProcessIsBusyUntilThatProcessIsKilled) {
  const pid_t holder = HoldInChild(folder_);
  ASSERT_GT(holder, 0);
  {
    DataFolderLock second(folder_);
    EXPECT_EQ(second.state(), State::Busy);
  }
  KillAndReap(holder);

  // The killed holder's lock file is still there, and it blocks nothing.
  EXPECT_TRUE(fs::exists(folder_ / ".lock"));
  DataFolderLock next(folder_);
  EXPECT_EQ(next.state(), State::Held);
  EXPECT_EQ(next.file(), folder_ / ".lock");
}

TEST_F(DataFolderLockTest, ASecondLockInTheSameProcessIsBusyUntilTheFirstEnds) {
  auto first = std::make_unique<DataFolderLock>(folder_);
  ASSERT_EQ(first->state(), State::Held);
  EXPECT_EQ(DataFolderLock(folder_).state(), State::Busy);
  first.reset();
  EXPECT_EQ(DataFolderLock(folder_).state(), State::Held);
}

// A program the game starts must not keep the folder locked once the game is gone.
TEST_F(DataFolderLockTest, AProgramStartedByTheHolderDoesNotInheritTheLock) {
  auto lock = std::make_unique<DataFolderLock>(folder_);
  ASSERT_EQ(lock->state(), State::Held);
  pid_t sleeper = 0;
  char sleep[] = "sleep";
  char seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  // Without file actions the program inherits every descriptor not marked close-on-exec. A lock
  // descriptor among them could keep the folder busy for the 30 seconds of the sleep.
  ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
  lock.reset();
  EXPECT_EQ(DataFolderLock(folder_).state(), State::Held);
  KillAndReap(sleeper);
}

TEST_F(DataFolderLockTest, ALockFileMadeReadOnlyStillLocks) {
  { const DataFolderLock makesTheFile(folder_); }
  // This replaces the whole mode, so an ordinary user can no longer open the file for writing and
  // locking has to manage without that.
  fs::permissions(folder_ / ".lock", fs::perms::owner_read | fs::perms::group_read);
  DataFolderLock first(folder_);
  EXPECT_EQ(first.state(), State::Held);
  EXPECT_EQ(DataFolderLock(folder_).state(), State::Busy);
}

TEST_F(DataFolderLockTest, AFolderThatDoesNotExistCannotBeLockedAndIsNotMade) {
  const fs::path missing = folder_ / "missing";
  DataFolderLock lock(missing);
  EXPECT_EQ(lock.state(), State::Unlockable);
  EXPECT_FALSE(lock.problem().empty());
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DataFolderLockTest, AProgramOnABusyFolderGetsNothingAndOneLineNamingIt) {
  const pid_t holder = HoldInChild(folder_);
  ASSERT_GT(holder, 0);
  ::testing::internal::CaptureStderr();
  const std::unique_ptr<DataFolderLock> refused = LockDataFolderOrSay(folder_, "marivex-sim");
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The holder must be gone before the second half, which expects the same call to succeed.
  KillAndReap(holder);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(said.find("marivex-sim: "), 0u) << said;
  EXPECT_NE(said.find(folder_.string()), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

  const std::unique_ptr<DataFolderLock> taken = LockDataFolderOrSay(folder_, "marivex-sim");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->state(), State::Held);
}

TEST_F(DataFolderLockTest, AProgramOnAnUnlockableFolderGoesOnUnlocked) {
  ::testing::internal::CaptureStderr();
  const std::unique_ptr<DataFolderLock> lock = LockDataFolderOrSay(folder_ / "missing", "marivex");
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->state(), State::Unlockable);
  EXPECT_NE(said.find("without the lock"), std::string::npos) << said;
}

}  // namespace
}  // namespace marivex
