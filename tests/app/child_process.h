#pragma once

// A program of the build started as a child process, its output read through a pipe, so a test
// can wait for what it prints, kill it at any moment and still read every line it printed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace marivex::testing_support {

class ChildProcess {
 public:
  // Starts `program` with `arguments`; its stderr goes to `errorFile`.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& errorFile) {
    int out[2];
    // Close-on-exec, so that a second child started meanwhile holds no end of this pipe.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && status_ < 0) Kill();
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads until a whole line has come, or the output ends; false when it ended first.
  bool WaitForLine() {
    while (output_.find('\n') == std::string::npos) {
      if (!ReadSome()) return false;
    }
    return true;
  }

  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
  }

  // Waits for the end and reads what is left of the output. The raw wait status.
  int Wait() {
    if (status_ < 0) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = status;
    }
    while (ReadSome()) {
    }
    return status_;
  }

  // The lines printed in full; a line cut short by a kill is not one.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(output_.substr(start, end - start));
    }
    return lines;
  }

  const std::string& output() const { return output_; }

 private:
  bool ReadSome() {
    if (out_ < 0) return false;
    char buffer[4096];
    ssize_t got = 0;
    do {
      got = ::read(out_, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string output_;
};

}  // namespace marivex::testing_support
