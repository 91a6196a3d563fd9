/*
 * Keeps the last activity list received and answers questions about single activities from it.
 * Storing a list replaces the previous one whole, after unset points are filled in; lookups then
 * search it by id. The time texts come from the service clock given at construction, which must
 * outlive this object.
 */
#include "net/game_info_manager.h"

#include "net/date_time_utils.h"
#include "net/net_engine_manager.h"
#include "platform/core/log.h"

namespace marivex::net {

GameInfoManager::GameInfoManager(const DateTimeUtils& serviceClock) : serviceClock_(serviceClock) {
  instance_ = this;
}

GameInfoManager::~GameInfoManager() {
  // A manager created later may have taken the instance pointer, and then it is left alone.
  if (instance_ == this) instance_ = nullptr;
}

void GameInfoManager::DataActivityList(std::vector<DataActivity> list) {
  for (DataActivity& activity : list) {
    // A point of 5 from the service stays 5, and an activity with no subtype or an unlisted one
    // keeps its -1.
    if (activity.point != -1 || !activity.subType) continue;
    const std::string& subType = *activity.subType;
    if (subType == NetEngineManager::ACT_SUBTYPE_GOODS_COUNT ||
        subType == NetEngineManager::ACT_SUBTYPE_KILL_MONSTER ||
        subType == NetEngineManager::ACT_SUBTYPE_RES_COUNT) {
      activity.point = 0;
    } else if (subType == NetEngineManager::ACT_SUBTYPE_LEVEL) {
      activity.point = 1;
    }
  }
  list_ = std::move(list);
}

std::optional<DataActivity> GameInfoManager::getActivityInfo(int _activityId) const {
  if (!list_) return std::nullopt;
  // Searched from the back, so the later of two entries with one id wins. The caller gets a copy,
  // which stays valid when the list is replaced.
  for (auto it = list_->rbegin(); it != list_->rend(); ++it) {
    if (it->activityId == _activityId) return *it;
  }
  return std::nullopt;
}

std::string GameInfoManager::getAcitivtyBeginTime(int _activityId) const {
  const std::optional<DataActivity> activity = getActivityInfo(_activityId);
  return activity ? serviceClock_.DistanceEndTime_To_String0(activity->openTime.value_or("")) : "";
}

std::string GameInfoManager::getAcitivtyEndTime(int _activityId) const {
  const std::optional<DataActivity> activity = getActivityInfo(_activityId);
  return activity ? serviceClock_.DistanceEndTime_To_String0(activity->closeTime.value_or("")) : "";
}

bool GameInfoManager::IsActivityOpen(int _activityId) const {
  const std::optional<DataActivity> activity = getActivityInfo(_activityId);
  const std::string closeTime = activity ? activity->closeTime.value_or("") : "";
  const std::optional<std::int64_t> left = serviceClock_.DistanceEndTime(closeTime);
  log::Info("endTime : " + (left ? std::to_string(*left) : std::string("unknown")));
  log::Info("endTime : " + serviceClock_.DistanceEndTime_To_String0(closeTime));
  return true;
}

}  // namespace marivex::net
