#include "ads/statistics_manager.h"

#include <chrono>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace marivex {
namespace {

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string ReportLine(const AnalyticsReport& report) {
  nlohmann::ordered_json line;
  line["event"] = report.event;
  line["param"] = report.param;
  line["value"] = report.value;
  line["time"] = report.timeMs;
  // Texts come from the game and the player (a nickname); bytes that are not UTF-8 must not
  // make the line unreadable or stop the game.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

EventParams::EventParams(const std::map<std::string, std::string>& entries)
    : entries_(entries.begin(), entries.end()) {}

EventParams::EventParams(const std::map<std::string, int>& entries)
    : entries_(entries.begin(), entries.end()) {}

bool EventParams::Has(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return true;
  }
  return false;
}

StatisticsManager* StatisticsManager::m_instance = nullptr;

StatisticsManager::StatisticsManager(std::filesystem::path file, std::string deviceId,
                                     WallClockMs clock, std::size_t keptReports)
    : file_(std::move(file)),
      deviceId_(std::move(deviceId)),
      clock_(clock ? std::move(clock) : WallClockMs(SystemClockMs)),
      keptReports_(keptReports) {
  if (!file_.empty()) {
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) FailWriting("opened");
  }
  m_instance = this;
}

StatisticsManager::~StatisticsManager() {
  if (m_instance == this) m_instance = nullptr;
}

std::filesystem::path StatisticsManager::DefaultFile() {
  return device::DataFolder() / kFileName;
}

void StatisticsManager::OnEvent(std::string_view actionId, const EventParams& parameters) {
  const std::int64_t timeMs = clock_();
  for (const auto& [name, value] : parameters) {
    Report({std::string(actionId), name, value.text(), timeMs});
  }
  if (!parameters.Has(kDeviceIdParam)) {
    Report({std::string(actionId), kDeviceIdParam, deviceId_, timeMs});
  }
}

void StatisticsManager::Report(AnalyticsReport report) {
  Write(report);
  Keep(std::move(report));
}

void StatisticsManager::Write(const AnalyticsReport& report) {
  if (!out_.is_open() || writeFailed_) return;
  out_ << ReportLine(report) << '\n';
  out_.flush();
  if (!out_) FailWriting("written");
}

void StatisticsManager::FailWriting(std::string_view what) {
  writeFailed_ = true;
  log::Error("Analytics log cannot be " + std::string(what) +
             ", reports stay in memory: " + file_.string());
}

void StatisticsManager::Keep(AnalyticsReport report) {
  ++totalReports_;
  if (keptReports_ == 0) return;
  if (reports_.size() == keptReports_) reports_.pop_front();
  reports_.push_back(std::move(report));
}

}  // namespace marivex
