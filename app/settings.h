#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace marivex {

// How the simulated advertisement network answers: "on" fills requests, "off" has no
// advertisements at all, "fail" fails every load (for the "no advertisement" paths).
enum class AdsMode { On, Off, Fail };

struct AdsSettings {
  AdsMode mode = AdsMode::On;
  double fillRate = 1.0;          // share of requests that load, 0 to 1
  double loadDelaySeconds = 1.0;  // game seconds from a request to its load
  double lengthSeconds = 5.0;     // game seconds an advertisement shows
};

// What the operator sets rather than the code: content/settings.json, every key optional (its
// default below), overridden by the command line.
struct Settings {
  std::string remoteConfigUrl;   // "remote_config_url": http(s):// or file://; "" for none
  std::string serviceUrl;        // "service_url": base URL of the game service; "" for none
  std::string privacyPolicyUrl;  // "privacy_policy_url": opened by the home face's button
  AdsSettings ads;               // "ads"
  bool analytics = true;         // "analytics": reports go to analytics.jsonl when true
};

// The command line's word on the settings; what it does not give stays as the file says.
struct SettingsOverrides {
  std::optional<std::string> remoteConfigUrl;  // --config-url
  std::optional<std::string> serviceUrl;       // --service-url
  std::optional<AdsMode> ads;                  // --ads on|off|fail
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the settings file. Throws SettingsError naming the file and the field for a
// file that cannot be read or is not JSON, an unknown key, a value of the wrong type, a number
// out of its range or a URL of a scheme the game cannot use.
Settings LoadSettings(const std::filesystem::path& file);

// `settings` with the overrides applied; an override is checked as the file's value would be,
// and named as its option in the SettingsError.
Settings Overridden(Settings settings, const SettingsOverrides& overrides);

// "on", "off" or "fail"; nothing for any other word.
std::optional<AdsMode> AdsModeNamed(const std::string& word);

}  // namespace marivex
