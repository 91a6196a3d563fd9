#pragma once

// The service's activities as last received, and questions about one of them.

#include <optional>
#include <string>
#include <vector>

#include "net/records.h"

namespace marivex::net {

class DateTimeUtils;

class GameInfoManager {
 public:
  static GameInfoManager* instance() { return instance_; }
  explicit GameInfoManager(const DateTimeUtils& serviceClock);
  ~GameInfoManager();
  GameInfoManager(const GameInfoManager&) = delete;
  GameInfoManager& operator=(const GameInfoManager&) = delete;

  // Stores the list and sets the points the service left unset (-1) from the subtype: 0 for
  // the counting kinds, 1 for "level".
  void DataActivityList(std::vector<DataActivity> list);
  const std::optional<std::vector<DataActivity>>& DataActivityList() const { return list_; }

  // The last activity with that id, or none.
  std::optional<DataActivity> getActivityInfo(int _activityId) const;
  // The time left until the activity opens / closes as "<days>天<hours>小时"; "" when the
  // activity is not in the list or its time is no service time.
  std::string getAcitivtyBeginTime(int _activityId) const;
  std::string getAcitivtyEndTime(int _activityId) const;
  // Logs the time left until the activity closes and answers true.
  bool IsActivityOpen(int _activityId) const;

  // Declared for match results; nothing fills it.
  std::vector<DataMatch> MatchData;

 private:
  static inline GameInfoManager* instance_ = nullptr;
  const DateTimeUtils& serviceClock_;
  std::optional<std::vector<DataActivity>> list_;
};

}  // namespace marivex::net
