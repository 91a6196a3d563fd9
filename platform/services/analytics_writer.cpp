#include "platform/services/analytics_writer.h"

#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace marivex {

AnalyticsWriter::AnalyticsWriter(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_) Fail("opened");
}

std::string AnalyticsWriter::Line(const AnalyticsReport& report) {
  nlohmann::ordered_json line;
  line["event"] = report.event;
  line["param"] = report.param;
  line["value"] = report.value;
  line["time"] = report.timeMs;
  // Texts may come from a player (a nickname); bytes that are not UTF-8 must not make the line
  // unreadable or stop the program.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsWriter::Write(const AnalyticsReport& report) {
  if (!out_.is_open() || failed_) return;
  out_ << Line(report) << '\n';
  out_.flush();
  if (!out_) Fail("written");
}

void AnalyticsWriter::Fail(const char* what) {
  failed_ = true;
  log::Error(std::string("Analytics log cannot be ") + what +
             ", reports are no longer written to it: " + file_.string());
}

}  // namespace marivex
