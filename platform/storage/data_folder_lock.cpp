#include "platform/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/core/log.h"

namespace marivex {
namespace {

constexpr const char* kLockFileName = ".lock";

int OpenLockFile(const std::filesystem::path& file) {
  // Close-on-exec: a child program that inherited the descriptor would keep the folder locked
  // after this process is gone.
  int fd = -1;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  // flock() needs no write access: a lock file made read-only still locks.
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder)
    : file_(folder / kLockFileName) {
  fd_ = OpenLockFile(file_);
  if (fd_ < 0) {
    problem_ = std::strerror(errno);
    return;
  }
  int result = -1;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::Held;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::Busy : State::Unlockable;
  problem_ = std::strerror(errno);
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

std::unique_ptr<DataFolderLock> LockDataFolderOrSay(const std::filesystem::path& folder,
                                                    std::string_view program) {
  auto lock = std::make_unique<DataFolderLock>(folder);
  switch (lock->state()) {
    case DataFolderLock::State::Held:
      return lock;
    case DataFolderLock::State::Busy:
      std::cerr << program << ": the data folder " << folder.string()
                << " is in use by another running game; only one may use it at a time\n";
      return nullptr;
    case DataFolderLock::State::Unlockable:
      log::Error("data folder: cannot lock " + lock->file().string() + " (" + lock->problem() +
                 "); going on without the lock");
      return lock;
  }
  return lock;
}

}  // namespace marivex
