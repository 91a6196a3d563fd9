#pragma once

// The service client of one game session: the transport at the service's base URL, the
// signed-in player, the session's set-up, the activities, the service clock, and the loading
// indicator and warning toast states the transport drives. Made once by the program (or a test)
// and handed to the screens.

#include <filesystem>
#include <functional>
#include <string>

#include "net/date_time_utils.h"
#include "net/game_info_manager.h"
#include "net/messager.h"
#include "net/net_engine_manager.h"
#include "net/net_ui.h"
#include "net/player_manager.h"
#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"
#include "platform/storage/key_value_store.h"

namespace marivex::net {

class ServiceClient {
 public:
  struct Setup {
    FrameLoop& loop;         // the transport is polled on its update, retries wait on its timers
    KeyValueStore& store;    // the saved account key
    std::string serviceUrl;  // the base URL; a missing closing "/" is added; "" sends nothing
    std::string deviceId;    // the device's unique identifier
    std::filesystem::path secretFolder;  // where the player's secret is kept; empty: in memory
    std::function<bool()> isChinese;     // the envelope's language
  };

  explicit ServiceClient(Setup setup);
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  // Whether a service is set at all; without one every call ends as unreachable, unsent.
  bool HasService() const { return !messager_.loginURL().empty(); }

  Messager& messager() { return messager_; }
  PlayerManager& players() { return players_; }
  NetEngineManager& engine() { return engine_; }
  GameInfoManager& gameInfo() { return gameInfo_; }
  LoadingManager& loading() { return loading_; }
  WarningManager& warning() { return warning_; }
  DateTimeUtils& serviceClock() { return serviceClock_; }

  // The base URL as the transport uses it: with its closing "/", or "" for none.
  static std::string BaseUrl(std::string serviceUrl);

 private:
  http::Client http_;
  PlayerManager players_;
  LoadingManager loading_;
  WarningManager warning_;
  DateTimeUtils serviceClock_;
  Messager messager_;
  NetEngineManager engine_;
  GameInfoManager gameInfo_;
};

}  // namespace marivex::net
