#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace marivex {

class RemoteConfig;

// The game's tunable numbers (chest, wheel, restart advertisement, support prompt) and the
// advertisement identifiers. Each number has a built-in default; at start the defaults are handed
// to the remote configuration service, which fetches the operators' values and activates them.
// Until then, and whenever the service is unavailable, a value is its built-in default.
class GameAdsConfig {
 public:
  // The key of each parameter, here and at the remote service, is the member's name.
  enum class Param : std::int32_t {
    ChestCountdown = 0,
    ChestRewardNumber = 1,
    ChestRewardAddNumber = 2,
    ChestCount = 3,
    ChestReduceTime = 4,
    TurntableCountdown = 5,
    TurntableFreeCount = 6,
    TurntableCount = 7,
    Resurrection = 8,
    Evaluation = 9,
  };
  // Advertisement kinds.
  enum class Type : std::int32_t { RewardAd = 0, Interstitial = 1, MediationTest = 2 };

  // The operator's advertisement identifiers, settings of the build.
  struct AdIds {
    std::string appId;
    std::string rewardedUnitId;
    std::string interstitialUnitId;
  };

  // `service` may be null (no remote source at all); it must outlive this object. Sets Instance
  // and starts Init.
  explicit GameAdsConfig(RemoteConfig* service, AdIds ids = {});
  ~GameAdsConfig();
  GameAdsConfig(const GameAdsConfig&) = delete;
  GameAdsConfig& operator=(const GameAdsConfig&) = delete;

  static GameAdsConfig* Instance() { return instance_; }

  // Registers the defaults and starts the remote service's check, fetch and activation; each step
  // runs when the one before completes, and the game does not wait for them.
  void Init();

  // The current value, the remote double truncated toward zero (and held within int32).
  int GetInt(Param key) const;
  // The same for a parameter named by its key, for readers that look parameters up by name; an
  // unknown name gives 0 and an error line.
  int GetInt(std::string_view name) const;
  // GetInt by name for readers that ask every second: each value is read (and logged) once, and
  // again only after newly fetched values are put in force.
  int GetIntOnce(std::string_view name);

  // Whether `count` is a multiple of the parameter's value: "every this many" for Resurrection and
  // Evaluation. Their readers divide by the value, so a value of 0 or below, which an operator can
  // set remotely, means "never" instead of a division by zero.
  bool CountIsDue(Param key, int count) const;

  std::string GetAppId() const { return ids_.appId; }
  // The unit id of a rewarded video or an interstitial; the empty text for any other kind.
  std::string GetAdUnitId(Type type) const;

  static std::string_view Name(Param key);

  // How far Init has come.
  bool defaultsRegistered() const { return defaultsRegistered_; }
  bool activated() const { return activated_; }

 private:
  void OnDependenciesChecked(int status);
  void OnFetched(bool fetched);

  static GameAdsConfig* instance_;

  RemoteConfig* service_;
  AdIds ids_;
  std::map<std::string, int, std::less<>> defDic;  // built-in defaults by key
  bool defaultsRegistered_ = false;
  bool activated_ = false;
  int activations_ = 0;
  int readAtActivation_ = 0;
  std::map<std::string, int, std::less<>> read_;  // GetIntOnce's values since then
  // The service's continuations hold this weakly, so a config gone before them is left alone.
  std::shared_ptr<GameAdsConfig*> self_;
};

}  // namespace marivex
