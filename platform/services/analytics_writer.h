#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace marivex {

// One analytics report: an event name with a single parameter.
struct AnalyticsReport {
  std::string event;
  std::string param;
  std::string value;
  std::int64_t timeMs = 0;  // milliseconds since the Unix epoch
};

// The analytics service of the desktop: each report is appended to a file as one JSON line
// {"event": ..., "param": ..., "value": ..., "time": <ms>} and flushed, so a crash loses at most
// the line being written. Analytics must never stop the program: a file that cannot be opened or
// written is logged once and later reports are dropped.
class AnalyticsWriter {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Opens `file` for appending, making its folder when missing. An empty path writes nothing.
  explicit AnalyticsWriter(std::filesystem::path file);
  AnalyticsWriter(const AnalyticsWriter&) = delete;
  AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

  void Write(const AnalyticsReport& report);

  // The line written for a report (without its line break).
  static std::string Line(const AnalyticsReport& report);

  const std::filesystem::path& file() const { return file_; }
  bool failed() const { return failed_; }

 private:
  void Fail(const char* what);

  std::filesystem::path file_;
  std::ofstream out_;
  bool failed_ = false;
};

}  // namespace marivex
