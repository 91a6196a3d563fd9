/*
 * Checks how settings are read from a JSON file, validated and then overridden from the command
 * line. The tests write small files into a temporary folder, load them and compare the resulting
 * fields, except for one that loads the shipped content file and so pins the defaults. A refused
 * value must surface as a SettingsError whose text says where the value came from.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SettingsTest : public testing::Test {
 protected:
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path reaches LoadSettings. A second call in one test overwrites the first text.
  fs::path Write(const std::string& text) const {
    const fs::path file = folder_ / "settings.json";
    std::ofstream(file) << text;
    return file;
  }

  const test::TempFolder temp_{"marivex-settings"};
  // Refers into temp_, so temp_ must stay declared before it.
  const fs::path& folder_ = temp_.path();
};

TEST_F(SettingsTest, TheShippedFileGivesTheDefaults) {
  const Settings settings = LoadSettings(fs::path(MARIVEX_CONTENT_DIR) / "settings.json");
  EXPECT_EQ(settings.remoteConfigUrl, "");
  EXPECT_EQ(settings.serviceUrl, "");
  EXPECT_EQ(settings.ads.mode, AdsMode::On);
  EXPECT_DOUBLE_EQ(settings.ads.fillRate, 1.0);
  EXPECT_DOUBLE_EQ(settings.ads.loadDelaySeconds, 1.0);
  EXPECT_DOUBLE_EQ(settings.ads.lengthSeconds, 5.0);
  EXPECT_TRUE(settings.analytics);
}

TEST_F(SettingsTest, ValuesOfTheFileAreRead) {
  const Settings settings = LoadSettings(Write(R"({
    "remote_config_url": "file:///tmp/params.json", "service_url": "http://127.0.0.1:8080",
    "privacy_policy_url": "https://example.org/privacy",
    "ads": {"mode": "fail", "fill_rate": 0.5, "load_delay_seconds": 0, "length_seconds": 2.5},
    "analytics": false})"));
  EXPECT_EQ(settings.remoteConfigUrl, "file:///tmp/params.json");
  EXPECT_EQ(settings.serviceUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(settings.privacyPolicyUrl, "https://example.org/privacy");
  EXPECT_EQ(settings.ads.mode, AdsMode::Fail);
  EXPECT_DOUBLE_EQ(settings.ads.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(settings.ads.loadDelaySeconds, 0.0);
  EXPECT_DOUBLE_EQ(settings.ads.lengthSeconds, 2.5);
  EXPECT_FALSE(settings.analytics);
}

TEST_F(SettingsTest, ABadFileIsRefusedNamingTheFileAndTheField) {
  const struct {
    const char* text;
    // Dotted path of the refused key, or "(file)" when the text as a whole is no JSON object. An
    // unknown key is reported as it was written, so the misspelt ads.lenght_seconds is itself the
    // expected field.
    const char* field;
  } cases[] = {
      {"[1]", "(file)"},
      {"{\"ads\": ", "(file)"},
      {R"({"analytic": true})", "analytic"},
      {R"({"analytics": "yes"})", "analytics"},
      {R"({"remote_config_url": 3})", "remote_config_url"},
      {R"({"remote_config_url": "ftp://host/params"})", "remote_config_url"},
      {R"({"service_url": "file:///etc/passwd"})", "service_url"},
      {R"({"privacy_policy_url": "javascript:void"})", "privacy_policy_url"},
      {R"({"ads": "on"})", "ads"},
      {R"({"ads": {"mode": "maybe"}})", "ads.mode"},
      {R"({"ads": {"mode": true}})", "ads.mode"},
      {R"({"ads": {"fill_rate": 1.5}})", "ads.fill_rate"},
      {R"({"ads": {"fill_rate": -0.1}})", "ads.fill_rate"},
      {R"({"ads": {"load_delay_seconds": 1e9}})", "ads.load_delay_seconds"},
      {R"({"ads": {"length_seconds": 0}})", "ads.length_seconds"},
      {R"({"ads": {"length_seconds": "5"}})", "ads.length_seconds"},
      {R"({"ads": {"lenght_seconds": 5}})", "ads.lenght_seconds"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.text);
    const fs::path file = Write(bad.text);
    try {
      LoadSettings(file);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      const std::string message = error.what();
      // A backward search from position 0 can match only at the very start, so the message has to
      // begin with the file, then the field, each followed by a colon.
      EXPECT_EQ(message.rfind(file.string() + ": " + bad.field + ": ", 0), 0u) << message;
    }
  }
  // A path that exists but cannot be read as a file must end in the same exception type, not in a
  // filesystem or stream error.
  fs::create_directory(folder_ / "folder.json");
  EXPECT_THROW(LoadSettings(folder_ / "folder.json"), SettingsError);
}

TEST_F(SettingsTest, TheCommandLineOverridesTheFileAndIsCheckedTheSameWay) {
  SettingsOverrides overrides;
  overrides.remoteConfigUrl = "http://127.0.0.1:9/params";
  overrides.ads = AdsMode::Off;
  const Settings settings =
      Overridden(LoadSettings(Write(R"({"service_url": "http://a"})")), overrides);
  EXPECT_EQ(settings.remoteConfigUrl, "http://127.0.0.1:9/params");
  EXPECT_EQ(settings.serviceUrl, "http://a");  // not overridden
  EXPECT_EQ(settings.ads.mode, AdsMode::Off);
  // The earlier overrides stay set and were accepted above, so this refusal can only come from the
  // service URL. The message names the option, since the value came from no file.
  overrides.serviceUrl = "gopher://old";
  try {
    Overridden(settings, overrides);
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& error) {
    EXPECT_NE(std::string(error.what()).find("--service-url"), std::string::npos);
  }
}

}  // namespace
}  // namespace marivex
