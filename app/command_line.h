#pragma once

// Checks of command-line values shared by the programs. CLI11's own range checks let NaN through
// (every comparison with it is false) and its integer reading wraps a negative seed, so numbers
// are checked as text first.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "app/settings.h"

namespace marivex::command_line {

// A finite decimal number: refuses "nan", "inf" and what does not read as a number at all.
inline CLI::Validator FiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
          return "Value " + text + " is not a finite number";
        return "";
      },
      "FINITE");
}

// A whole number from 0 to 2^64 - 1, written in decimal digits.
inline CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (failure == std::errc::result_out_of_range)
          return "Value " + text + " does not fit in 64 bits (at most 18446744073709551615)";
        if (failure != std::errc() || end != text.data() + text.size() || text.empty())
          return "Value " + text + " is not a whole number from 0 to 18446744073709551615";
        return "";
      },
      "UINT64");
}

// --config-url, --service-url and --ads on|off|fail, over the settings file's values.
inline void AddSettingsOptions(CLI::App& app, SettingsOverrides& overrides) {
  app.add_option_function<std::string>(
      "--config-url", [&overrides](const std::string& url) { overrides.remoteConfigUrl = url; },
      "URL of the remote parameters (http://, https:// or file://), over settings.json");
  app.add_option_function<std::string>(
      "--service-url", [&overrides](const std::string& url) { overrides.serviceUrl = url; },
      "base URL of the game service, over settings.json");
  app.add_option_function<std::string>(
         "--ads", [&overrides](const std::string& mode) { overrides.ads = AdsModeNamed(mode); },
         "advertisements: on, off, or fail every load")
      ->check(CLI::IsMember({"on", "off", "fail"}));
}

}  // namespace marivex::command_line
