#pragma once

// A PostgreSQL server of its own for one test program: initdb into a temporary folder, served on
// a Unix socket in that folder only (no TCP), stopped and removed at the end. initdb refuses to
// run as root, so as root the server runs as the "postgres" user that Debian's package makes.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace marivex::test {

class ThrowawayPostgres {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  ThrowawayPostgres() {
    char pattern[] = "/tmp/marivex-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    const bool root = geteuid() == 0;
    if (root) Shell("chown postgres:postgres " + folder_.string());
    const std::string as = root ? "runuser -u postgres -- " : "";
    const std::string data = (folder_ / "data").string();
    if (!Shell(as + kBin + "/initdb -D " + data +
               " -A trust -U postgres --no-sync -E UTF8 --locale=C.UTF-8 >" +
               (folder_ / "initdb.log").string() + " 2>&1")) {
      return;
    }
    running_ = Shell(as + kBin + "/pg_ctl -D " + data + " -l " + (folder_ / "server.log").string() +
                     " -w -o \"-k " + folder_.string() +
                     " -c listen_addresses='' -c fsync=off -c max_connections=200\" start "
                     ">/dev/null 2>&1");
    stopCommand_ = as + kBin + "/pg_ctl -D " + data + " -m fast -w stop >/dev/null 2>&1";
  }

  ~ThrowawayPostgres() {
    if (running_) Shell(stopCommand_);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  ThrowawayPostgres(const ThrowawayPostgres&) = delete;
  ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

  bool Running() const { return running_; }
  // A libpq connection string for a database of its own, made on first use of the name.
  std::string Database(const std::string& name) {
    Shell(std::string(kBin) + "/createdb -h " + folder_.string() + " -U postgres " + name +
          " >/dev/null 2>&1");
    return "host=" + folder_.string() + " user=postgres dbname=" + name;
  }
  std::filesystem::path Folder() const { return folder_; }

 private:
  static bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

  std::filesystem::path folder_;
  bool running_ = false;
  std::string stopCommand_;
};

}  // namespace marivex::test
