#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/analytics_writer.h"

namespace marivex {

// A parameter value in the text form the analytics log keeps: texts as they are, integers in
// decimal. Converts implicitly so that senders can list plain values.
class EventValue {
 public:
  EventValue(std::string text) : text_(std::move(text)) {}
  EventValue(const char* text) : text_(text) {}
  EventValue(int number) : text_(std::to_string(number)) {}
  EventValue(std::int64_t number) : text_(std::to_string(number)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// An event's parameters in the order they are reported: as the sender lists them
// ({{"itemId", 7}, {"item.type", 2}}), or a map's entries in the map's order of names.
class EventParams {
 public:
  using Entry = std::pair<std::string, EventValue>;

  EventParams() = default;
  EventParams(std::initializer_list<Entry> entries) : entries_(entries) {}
  EventParams(const std::map<std::string, std::string>& entries);
  EventParams(const std::map<std::string, int>& entries);

  bool Has(std::string_view name) const;
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// Sends the game's events to the analytics service, one report per parameter, through the
// analytics writer (one JSON line per report in a file of the data folder). The device's
// identifier joins every event's parameters unless the sender set it already, so an event
// without parameters of its own still makes one report.
//
// Analytics must never stop the game: a file that cannot be opened or written is logged once and
// the reports stay in memory only.
class StatisticsManager {
 public:
  using WallClockMs = std::function<std::int64_t()>;  // milliseconds since the Unix epoch

  static constexpr const char* kFileName = AnalyticsWriter::kFileName;
  static constexpr const char* kDeviceIdParam = "deviceUniqueIdentifier";
  static constexpr std::size_t kDefaultKeptReports = 64;

  // Writes through its own writer on `file`; `file` empty keeps the reports in memory only.
  // `clock` empty reads the system clock.
  StatisticsManager(std::filesystem::path file, std::string deviceId, WallClockMs clock = {},
                    std::size_t keptReports = kDefaultKeptReports);
  // Writes through `writer`, which must outlive the manager.
  StatisticsManager(AnalyticsWriter& writer, std::string deviceId, WallClockMs clock = {},
                    std::size_t keptReports = kDefaultKeptReports);
  ~StatisticsManager();
  StatisticsManager(const StatisticsManager&) = delete;
  StatisticsManager& operator=(const StatisticsManager&) = delete;

  static StatisticsManager* Instance() { return m_instance; }

  // kFileName in the device's data folder.
  static std::filesystem::path DefaultFile();

  void OnEvent(std::string_view actionId, const EventParams& parameters = {});
  // The registration flows hand over the player's nickname; the log does not keep it.
  void SetAccountName(std::string_view /*name*/) {}

  // The last reports, oldest first (at most the number kept).
  const std::deque<AnalyticsReport>& reports() const { return reports_; }
  std::size_t totalReports() const { return totalReports_; }
  const std::filesystem::path& file() const { return writer_->file(); }
  bool writeFailed() const { return writer_->failed(); }

 private:
  StatisticsManager(std::unique_ptr<AnalyticsWriter> ownWriter, AnalyticsWriter* writer,
                    std::string deviceId, WallClockMs clock, std::size_t keptReports);
  void Report(AnalyticsReport report);
  void Keep(AnalyticsReport report);

  static StatisticsManager* m_instance;

  std::unique_ptr<AnalyticsWriter> ownWriter_;  // when made from a file
  AnalyticsWriter* writer_;
  std::string deviceId_;
  WallClockMs clock_;
  std::size_t keptReports_;
  std::deque<AnalyticsReport> reports_;
  std::size_t totalReports_ = 0;
};

}  // namespace marivex
