/*
 * Keeps the session's heartbeat running and resolves the account key. Construction readies the
 * toast and the loading indicator; startHeart then installs a repeating timer. Each reply passes
 * through OnHeartComplete, which may raise a toast.
 */
#include "net/net_engine_manager.h"

#include "net/json_parser.h"
#include "net/messager.h"
#include "net/net_ui.h"

namespace marivex::net {

NetEngineManager::NetEngineManager(Parts parts, std::string deviceId)
    : parts_(parts), deviceId_(std::move(deviceId)) {
  instance_ = this;
  parts_.warning.InitData();
  parts_.loading.InitData();
}

NetEngineManager::~NetEngineManager() {
  // The timer's callback captures this, so it must be cancelled before the object goes.
  if (heart_ != 0) parts_.timers.Cancel(heart_);
  // A later manager may have taken the slot; clear it only when it is still ours.
  if (instance_ == this) instance_ = nullptr;
}

std::string NetEngineManager::getImei() const {
  if (parts_.store.HasKey(KEY_IMEI)) return parts_.store.GetString(KEY_IMEI, "");
  return deviceId_;
}

void NetEngineManager::saveImei(std::string_view imei) {
  parts_.store.SetString(KEY_IMEI, imei);
}

void NetEngineManager::startHeart() {
  // Cancelling first keeps a repeated call from leaving two timers running.
  if (heart_ != 0) parts_.timers.Cancel(heart_);
  heart_ = parts_.timers.InvokeRepeating(
      0, HEART_TIME, [this] { Th_Heart(); }, this);
}

void NetEngineManager::Th_Heart() {
  parts_.messager.Heart([this](const std::string& s) { OnHeartComplete(s); }, nullptr);
}

void NetEngineManager::OnHeartComplete(const std::string& s) {
  const std::optional<DataHeart> heart = JsonParser::ToObject<DataHeart>(s);
  if (heart && !heart->inTime.empty()) {
    parts_.warning.ShowWarning(WarningManager::WARNING_TYPE_1, heart->inTime.front());
  }
}

}  // namespace marivex::net
