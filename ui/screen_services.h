#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace marivex {

namespace net {
class ServiceClient;
}  // namespace net

class AdPlayback;
class RunHost;
class SceneLoader;
class SpriteManager;
class StatisticsManager;

// What the game's screens reach outside the UI, handed to them by the application.
struct ScreenServices {
  RunHost* host = nullptr;  // the run world, the progress store and the frame clock
  SceneLoader* sceneLoader = nullptr;
  SpriteManager* sprites = nullptr;
  AdPlayback* ads = nullptr;                // null: no advertisements
  StatisticsManager* statistics = nullptr;  // null: no analytics
  // A remote parameter by name ("Resurrection"); empty: the built-in defaults.
  std::function<int(std::string_view name)> remoteParam;
  // Opens a page in the system browser; empty: nothing opens.
  std::function<void(const std::string& url)> openUrl;
  std::string privacyPolicyUrl;
  // Seeds the screens' own draws (the prize wheel's spins): a program seeds each launch.
  std::uint64_t seed = 1;
  // The game service's client: the transport, the signed-in player and the session. Never null
  // once the screens are made; with no service set its calls end unsent as unreachable.
  net::ServiceClient* online = nullptr;

  int Param(std::string_view name, int fallback) const {
    return remoteParam ? remoteParam(name) : fallback;
  }
};

}  // namespace marivex
