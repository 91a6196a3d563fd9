#pragma once

// The session's set-up: the transport's interface, the device-derived account key, the
// activity constants and the heartbeat.

#include <string>
#include <string_view>

#include "platform/core/timers.h"
#include "platform/storage/key_value_store.h"

namespace marivex::net {

class LoadingManager;
class Messager;
class WarningManager;

class NetEngineManager {
 public:
  static constexpr const char* KEY_IMEI = "key_Imei";
  static constexpr float HEART_TIME = 3.0f;  // seconds between heartbeats

  static constexpr int ACT_PUZZLE = 1;
  static constexpr int ACT_MATCH = 2;
  static constexpr int ACT_MISSION = 3;
  static constexpr int ACT_RANK = 4;
  static constexpr const char* ACT_TYPE_PUZZLE = "Puzzle";
  static constexpr const char* ACT_TYPE_LADDER = "Ladder";
  static constexpr const char* ACT_TYPE_TOP = "Top";
  static constexpr const char* ACT_TYPE_TARGETCOMPLETE = "TargetComplete";
  static constexpr const char* ACT_SUBTYPE_GOODS_COUNT = "goods_count";
  static constexpr const char* ACT_SUBTYPE_KILL_MONSTER = "kill_monster";
  static constexpr const char* ACT_SUBTYPE_RES_COUNT = "res_count";
  static constexpr const char* ACT_SUBTYPE_LEVEL = "level";
  static constexpr const char* ACT_SUBTYPE_PUZZLE_DEFAULT = "puzzle_default";
  static constexpr const char* ACT_SUBTYPE_LADDER_DEFAULT = "ladder_default";

  struct Parts {
    Messager& messager;
    Timers& timers;  // the heartbeat is a repeating timer on game time
    KeyValueStore& store;
    LoadingManager& loading;
    WarningManager& warning;
  };

  static NetEngineManager* instance() { return instance_; }
  // Prepares the toast and the indicator. `deviceId` is the device's unique identifier.
  NetEngineManager(Parts parts, std::string deviceId);
  ~NetEngineManager();
  NetEngineManager(const NetEngineManager&) = delete;
  NetEngineManager& operator=(const NetEngineManager&) = delete;

  // Appended to the device identifier when the game looks its player up; empty means none.
  std::string testAccount;

  // The saved account key, else the device identifier (which is not saved).
  std::string getImei() const;
  void saveImei(std::string_view imei);
  // Always "" (it does not answer testAccount).
  std::string GetTestAccount() const { return ""; }

  // The key a lookup asks for: the device identifier followed by testAccount.
  std::string LookupKey() const { return deviceId_ + testAccount; }
  // The key a registration sends: getImei() followed by GetTestAccount().
  std::string RegistrationKey() const { return getImei() + GetTestAccount(); }

  // Heartbeats at once and then every HEART_TIME seconds while this object exists.
  void startHeart();
  void Th_Heart();
  // Shows the first "inTime" message of a heartbeat reply as a type-1 toast.
  void OnHeartComplete(const std::string& s);

 private:
  static inline NetEngineManager* instance_ = nullptr;
  Parts parts_;
  std::string deviceId_;
  Timers::Id heart_ = 0;
};

}  // namespace marivex::net
