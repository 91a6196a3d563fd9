#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace marivex {

// One data folder belongs to one running process at a time. Two processes that each keep the
// progress in memory and write their own totals overwrite each other's coins and best score, and
// two that create the store at once can take each other's fresh file for a broken one.
//
// The lock is an flock() on "<folder>/.lock". The kernel drops it when the process ends in any
// way, kill -9 included, so a lock file left behind never blocks the next start; the file itself
// stays, empty, because removing it would let a third process lock a new file while a second
// still holds the old one.
class DataFolderLock {
 public:
  enum class State {
    Held,       // this process owns the folder
    Busy,       // another process holds it
    Unlockable  // no lock file can be opened there (a read-only or missing folder)
  };

  // Tries once, without waiting.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  const std::filesystem::path& file() const { return file_; }
  // Why the lock is not held, as the system put it; empty while it is.
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path file_;
  std::string problem_;
  int fd_ = -1;
  State state_ = State::Unlockable;
};

// The exit status of a program started on a folder that another process holds.
constexpr int kDataFolderBusyStatus = 2;

// What a program does first, before anything reads or writes in its data folder: takes the
// folder's lock for the rest of the process. When another process holds it, one line naming the
// folder goes to stderr and the result is empty: the program ends with kDataFolderBusyStatus
// having touched nothing. A folder where no lock file can be made (it cannot be written, or does
// not exist) is logged and used unlocked: the store opens read-only or in memory there.
std::unique_ptr<DataFolderLock> LockDataFolderOrSay(const std::filesystem::path& folder,
                                                    std::string_view program);

}  // namespace marivex
