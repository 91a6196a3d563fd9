#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace marivex::test {

// Collects the lines logged while it lives, errors and plain lines apart, and puts the previous
// sink back at the end.
class LogCapture {
 public:
  LogCapture()
      : previous_(log::SetSink([this](log::Level level, std::string_view line) {
          (level == log::Level::Error ? errors : infos).emplace_back(line);
        })) {}
  ~LogCapture() { log::SetSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> infos;

 private:
  log::Sink previous_;
};

}  // namespace marivex::test
