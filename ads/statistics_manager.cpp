/*
 * Splits each event into one report per parameter and passes every report first to the writer,
 * then to a bounded list in memory. The public constructors both delegate to the private one,
 * which settles whether the writer is owned or borrowed; after that the code uses writer_ alone.
 */
#include "ads/statistics_manager.h"

#include <chrono>

#include "platform/device/device.h"

namespace marivex {
namespace {

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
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
    : StatisticsManager(std::make_unique<AnalyticsWriter>(std::move(file)), nullptr,
                        std::move(deviceId), std::move(clock), keptReports) {}

StatisticsManager::StatisticsManager(AnalyticsWriter& writer, std::string deviceId,
                                     WallClockMs clock, std::size_t keptReports)
    : StatisticsManager(nullptr, &writer, std::move(deviceId), std::move(clock), keptReports) {}

// ownWriter_ is declared before writer_ and so is initialized first; writer_ can then take its
// address from the member, the parameter having been moved from.
StatisticsManager::StatisticsManager(std::unique_ptr<AnalyticsWriter> ownWriter,
                                     AnalyticsWriter* writer, std::string deviceId,
                                     WallClockMs clock, std::size_t keptReports)
    : ownWriter_(std::move(ownWriter)),
      writer_(writer ? writer : ownWriter_.get()),
      deviceId_(std::move(deviceId)),
      clock_(clock ? std::move(clock) : WallClockMs(SystemClockMs)),
      keptReports_(keptReports) {
  m_instance = this;
}

StatisticsManager::~StatisticsManager() {
  if (m_instance == this) m_instance = nullptr;
}

std::filesystem::path StatisticsManager::DefaultFile() {
  return device::DataFolder() / kFileName;
}

void StatisticsManager::OnEvent(std::string_view actionId, const EventParams& parameters) {
  // Read once, so that all reports of one event carry the same time.
  const std::int64_t timeMs = clock_();
  for (const auto& [name, value] : parameters) {
    Report({std::string(actionId), name, value.text(), timeMs});
  }
  // An event with itemId and item.type makes three reports, the last with the device identifier. A
  // sender's own identifier is not repeated.
  if (!parameters.Has(kDeviceIdParam)) {
    Report({std::string(actionId), kDeviceIdParam, deviceId_, timeMs});
  }
}

void StatisticsManager::Report(AnalyticsReport report) {
  // The write comes first because Keep takes the report over.
  writer_->Write(report);
  Keep(std::move(report));
}

void StatisticsManager::Keep(AnalyticsReport report) {
  ++totalReports_;
  // The total still counts when nothing is kept. Without this return, the size test below would
  // match at 0 and pop from an empty deque.
  if (keptReports_ == 0) return;
  // With 64 kept, the 65th report pushes out the first.
  if (reports_.size() == keptReports_) reports_.pop_front();
  reports_.push_back(std::move(report));
}

}  // namespace marivex
