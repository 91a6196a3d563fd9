#pragma once

// marivex-service run as a child process on 127.0.0.1 on a free port, for tests that talk to
// the real program over HTTP.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace marivex::test {

class ServiceProcess {
 public:
  // Starts the service with `arguments` after "--listen 127.0.0.1:0" and waits for its
  // "listening on" line.
  explicit ServiceProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {MARIVEX_SERVICE_BIN, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = fdopen(pipeEnds[0], "r");
    char line[256];
    while (pid_ > 0 && output_ && std::fgets(line, sizeof line, output_)) {
      if (std::sscanf(line, "listening on 127.0.0.1:%d", &port_) == 1) break;
    }
    // Keep reading, so that a service that logs every request never blocks on a full pipe.
    if (output_) reader_ = std::thread([this] { Drain(); });
  }

  ~ServiceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (output_) std::fclose(output_);
  }

  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // Sends `signal` and returns the exit status (or -signal when killed by one).
  int Stop(int signal) {
    if (pid_ <= 0) return -1000;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // What the service wrote after its "listening on" line (complete once it has stopped).
  std::string RemainingOutput() {
    if (pid_ <= 0 && reader_.joinable()) reader_.join();
    std::lock_guard lock(mutex_);
    return output_text_;
  }

 private:
  void Drain() {
    char line[512];
    while (std::fgets(line, sizeof line, output_)) {
      std::lock_guard lock(mutex_);
      output_text_ += line;
    }
  }

  std::thread reader_;
  std::mutex mutex_;
  std::string output_text_;
  pid_t pid_ = -1;
  int port_ = 0;
  FILE* output_ = nullptr;
};

}  // namespace marivex::test
