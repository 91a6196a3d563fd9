#include "ads/game_ads_config.h"

#include <charconv>

#include <cmath>
#include <limits>

#include "ads/remote_param_defaults.h"
#include "platform/core/log.h"
#include "platform/services/remote_config.h"

namespace marivex {
namespace {

// -2.7 gives -2, 3e9 gives the largest int, and NaN gives 0.
int TruncateToInt(double value) {
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  // fmax ignores a NaN operand, so without this test NaN would come out as the lowest int.
  if (std::isnan(value)) return 0;
  // The range is enforced before the cast, since casting a double that int cannot hold is
  // undefined behaviour.
  return static_cast<int>(std::trunc(std::fmin(std::fmax(value, kLowest), kHighest)));
}

}  // namespace

GameAdsConfig* GameAdsConfig::instance_ = nullptr;

// self_ has to exist before Init runs, because Init hands weak copies of it to the service.
GameAdsConfig::GameAdsConfig(RemoteConfig* service, AdIds ids)
    : service_(service), ids_(std::move(ids)), self_(std::make_shared<GameAdsConfig*>(this)) {
  instance_ = this;
  Init();
}

GameAdsConfig::~GameAdsConfig() {
  // A config made later may have taken the place already, and then it stays.
  if (instance_ == this) instance_ = nullptr;
}

std::string_view GameAdsConfig::Name(Param key) {
  // The enum value is the table index, so both must keep the same order. A negative value wraps to
  // a huge index and gets the empty name.
  const auto index = static_cast<std::size_t>(key);
  return index < kRemoteParamDefaults.size() ? kRemoteParamDefaults[index].name : "";
}

void GameAdsConfig::Init() {
  defDic.clear();
  for (const RemoteParamDefault& param : kRemoteParamDefaults) {
    defDic.emplace(std::string(param.name), param.value);
  }
  if (!service_) {
    log::Error("Remote configuration unavailable: no service; built-in values serve");
    return;
  }
  log::Info("Remote configuration: checking its dependencies");
  std::weak_ptr<GameAdsConfig*> self = self_;
  service_->CheckDependencies([self](int status) {
    if (auto alive = self.lock()) (*alive)->OnDependenciesChecked(status);
  });
}

void GameAdsConfig::OnDependenciesChecked(int status) {
  if (status != RemoteConfig::kAvailable) {
    log::Error("Remote configuration unavailable: status " + std::to_string(status) + " (" +
               std::string(RemoteConfig::StatusText(status)) + "); built-in values serve");
    return;
  }
  RemoteConfig::Values defaults;
  for (const auto& [name, value] : defDic) defaults.emplace(name, value);
  service_->SetDefaults(std::move(defaults));
  // From here GetInt asks the service, even while the fetch is still running.
  defaultsRegistered_ = true;
  log::Info("Remote configuration: defaults registered, fetching");
  std::weak_ptr<GameAdsConfig*> self = self_;
  service_->Fetch(0, [self](bool fetched) {
    if (auto alive = self.lock()) (*alive)->OnFetched(fetched);
  });
}

void GameAdsConfig::OnFetched(bool fetched) {
  const bool changed = service_->Activate();
  activated_ = true;
  ++activations_;
  log::Info(std::string("Remote configuration activated: ") + (changed   ? "fetched values"
                                                               : fetched ? "nothing new"
                                                                         : "nothing fetched"));
}

namespace {

// The screens read their parameters every second: the line is built in storage kept for it.
void LogGetInt(std::string_view name, int value) {
  thread_local std::string line;
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  line.assign("GetInt:    ");
  line.append(name);
  line.push_back(':');
  line.append(digits, written.ptr);
  log::Info(line);
}

}  // namespace

int GameAdsConfig::GetInt(Param key) const {
  const std::string_view name = Name(key);
  const auto found = defDic.find(name);
  const int builtIn = found != defDic.end() ? found->second : 0;
  const int result =
      service_ && defaultsRegistered_ ? TruncateToInt(service_->GetDouble(name)) : builtIn;
  LogGetInt(name, result);
  return result;
}

int GameAdsConfig::GetIntOnce(std::string_view name) {
  if (readAtActivation_ != activations_) {
    read_.clear();
    readAtActivation_ = activations_;
  }
  const auto known = read_.find(name);
  if (known != read_.end()) return known->second;
  const int value = GetInt(name);
  read_.emplace(std::string(name), value);
  return value;
}

int GameAdsConfig::GetInt(std::string_view name) const {
  for (std::size_t i = 0; i < kRemoteParamDefaults.size(); ++i) {
    // The position in the table is the Param, so both overloads read the same source.
    if (kRemoteParamDefaults[i].name == name) return GetInt(static_cast<Param>(i));
  }
  return BuiltInRemoteParam(name);  // unknown: 0 and an error line
}

bool GameAdsConfig::CountIsDue(Param key, int count) const {
  const int every = GetInt(key);
  // With a value of 3, counts 3 and 6 are due, and so is 0. The first test keeps the remainder
  // from dividing by zero.
  return every > 0 && count % every == 0;
}

std::string GameAdsConfig::GetAdUnitId(Type type) const {
  switch (type) {
    case Type::RewardAd:
      return ids_.rewardedUnitId;
    case Type::Interstitial:
      return ids_.interstitialUnitId;
    default:
      return {};
  }
}

}  // namespace marivex
