/*
 * Reads the settings JSON over a Settings that begins with its defaults, then lays command-line
 * values on top. The reading helpers leave their target alone when a key is absent and throw
 * through Fail at the first fault, so a caller gets either a complete Settings or an exception.
 * URLs from both sources pass the same check.
 */
#include "app/settings.h"

#include <initializer_list>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/text_file.h"

namespace marivex {
namespace {

using nlohmann::json;

constexpr double kMaxLoadDelaySeconds = 60;  // a load that takes longer is a failed one
constexpr double kMaxLengthSeconds = 600;    // ten minutes of advertisement
constexpr double kMinLengthSeconds = 0.1;

// Gives every refusal one shape, such as "settings.json: ads.fill_rate: must lie from 0 to 1 (got
// 2)". As it never returns, callers go on below it without an else.
[[noreturn]] void Fail(const std::string& source, const std::string& field,
                       const std::string& why) {
  throw SettingsError(source + ": " + field + ": " + why);
}

// Every key is optional, so a misspelt one would otherwise silently leave its default in force.
// `prefix` puts a nested key's section in the message, as in "ads.lenght".
void RefuseUnknownKeys(const json& object, std::initializer_list<std::string_view> known,
                       const std::string& source, const std::string& prefix) {
  const std::set<std::string_view> allowed(known);
  for (const auto& [key, value] : object.items()) {
    if (!allowed.contains(key)) Fail(source, prefix + key, "unknown key");
  }
}

bool StartsWith(const std::string& text, std::string_view start) {
  // Searching backwards from position 0 can match only at the start, so the rest of the text is
  // not scanned.
  return text.rfind(start, 0) == 0;
}

// A URL the game can reach with the schemes it has: empty for none.
void CheckUrl(const std::string& url, bool fileAllowed, const std::string& source,
              const std::string& field) {
  if (url.empty() || StartsWith(url, "http://") || StartsWith(url, "https://")) return;
  if (fileAllowed && StartsWith(url, "file://")) return;
  Fail(source, field,
       std::string("must be empty or start with http://, https://") +
           (fileAllowed ? " or file://" : "") + " (got \"" + url + "\")");
}

void ReadUrl(const json& root, const char* key, bool fileAllowed, std::string& out,
             const std::string& source) {
  // Must come before the indexing: on a const json object, operator[] with a missing key is
  // undefined behaviour.
  if (!root.contains(key)) return;
  if (!root[key].is_string()) Fail(source, key, "must be a text");
  out = root[key].get<std::string>();
  CheckUrl(out, fileAllowed, source, key);
}

void ReadNumber(const json& ads, const char* key, double low, double high, double& out,
                const std::string& source) {
  const std::string field = std::string("ads.") + key;
  if (!ads.contains(key)) return;
  if (!ads[key].is_number()) Fail(source, field, "must be a number");
  const double value = ads[key].get<double>();
  // Both ends are allowed. The negated form also refuses a NaN, for which each comparison is
  // false.
  if (!(value >= low && value <= high)) {
    std::ostringstream why;
    why << "must lie from " << low << " to " << high << " (got " << value << ")";
    Fail(source, field, why.str());
  }
  out = value;
}

void ReadAds(const json& root, AdsSettings& ads, const std::string& source) {
  if (!root.contains("ads")) return;
  const json& section = root["ads"];
  if (!section.is_object()) Fail(source, "ads", "must be an object");
  RefuseUnknownKeys(section, {"mode", "fill_rate", "load_delay_seconds", "length_seconds"}, source,
                    "ads.");
  if (section.contains("mode")) {
    // The type is tested first because get<std::string>() on another type throws the JSON
    // library's own exception; here a number and an unknown word get the same message.
    const std::optional<AdsMode> mode = section["mode"].is_string()
                                            ? AdsModeNamed(section["mode"].get<std::string>())
                                            : std::nullopt;
    if (!mode) Fail(source, "ads.mode", "must be \"on\", \"off\" or \"fail\"");
    ads.mode = *mode;
  }
  ReadNumber(section, "fill_rate", 0, 1, ads.fillRate, source);
  ReadNumber(section, "load_delay_seconds", 0, kMaxLoadDelaySeconds, ads.loadDelaySeconds, source);
  ReadNumber(section, "length_seconds", kMinLengthSeconds, kMaxLengthSeconds, ads.lengthSeconds,
             source);
}

}  // namespace

std::optional<AdsMode> AdsModeNamed(const std::string& word) {
  if (word == "on") return AdsMode::On;
  if (word == "off") return AdsMode::Off;
  if (word == "fail") return AdsMode::Fail;
  return std::nullopt;
}

Settings LoadSettings(const std::filesystem::path& file) {
  const std::string source = file.string();
  std::string text, error;
  if (!ReadTextFile(file, text, error)) Fail(source, "(file)", error);
  // With exceptions turned off, bad JSON comes back as a discarded value, which lets the next line
  // report it as a SettingsError like any other fault.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) Fail(source, "(file)", "is not a JSON object");
  RefuseUnknownKeys(root,
                    {"remote_config_url", "service_url", "privacy_policy_url", "ads", "analytics"},
                    source, "");
  Settings settings;
  ReadUrl(root, "remote_config_url", true, settings.remoteConfigUrl, source);
  ReadUrl(root, "service_url", false, settings.serviceUrl, source);
  ReadUrl(root, "privacy_policy_url", false, settings.privacyPolicyUrl, source);
  ReadAds(root, settings.ads, source);
  if (root.contains("analytics")) {
    if (!root["analytics"].is_boolean()) Fail(source, "analytics", "must be true or false");
    settings.analytics = root["analytics"].get<bool>();
  }
  return settings;
}

// Works on its own copy. An override that is present but empty still counts and clears the file's
// URL, while an ads override changes the mode alone and keeps the file's rate, delay and length.
Settings Overridden(Settings settings, const SettingsOverrides& overrides) {
  if (overrides.remoteConfigUrl) {
    CheckUrl(*overrides.remoteConfigUrl, true, "command line", "--config-url");
    settings.remoteConfigUrl = *overrides.remoteConfigUrl;
  }
  if (overrides.serviceUrl) {
    CheckUrl(*overrides.serviceUrl, false, "command line", "--service-url");
    settings.serviceUrl = *overrides.serviceUrl;
  }
  if (overrides.ads) settings.ads.mode = *overrides.ads;
  return settings;
}

}  // namespace marivex
