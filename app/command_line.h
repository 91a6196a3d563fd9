#pragma once

// Checks of command-line values shared by the programs. CLI11's own range checks let NaN through
// (every comparison with it is false) and its integer reading wraps a negative seed, so numbers
// are checked as text first.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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

// A window size written WIDTHxHEIGHT in whole pixels, each side from 200 to 8192. "" when it
// reads, else what is wrong with it.
inline constexpr int kSmallestWindowSide = 200;
inline constexpr int kLargestWindowSide = 8192;
inline std::string ParseWindowSize(std::string_view text, int& width, int& height) {
  const std::string given(text);
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos)
    return "Window size " + given + " is not WIDTHxHEIGHT (for example 1080x1920)";
  const auto side = [](std::string_view digits, int& value) {
    const auto [end, failure] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && failure == std::errc() && end == digits.data() + digits.size();
  };
  int w = 0, h = 0;
  if (!side(text.substr(0, cross), w) || !side(text.substr(cross + 1), h))
    return "Window size " + given + " is not WIDTHxHEIGHT in whole pixels (for example 1080x1920)";
  if (w < kSmallestWindowSide || w > kLargestWindowSide || h < kSmallestWindowSide ||
      h > kLargestWindowSide) {
    return "Window size " + given + ": each side must be " + std::to_string(kSmallestWindowSide) +
           " to " + std::to_string(kLargestWindowSide) + " pixels";
  }
  width = w;
  height = h;
  return "";
}

// --window-size WIDTHxHEIGHT into `width` and `height`.
inline void AddWindowSizeOption(CLI::App& app, int& width, int& height) {
  app.add_option_function<std::string>(
         "--window-size",
         [&width, &height](const std::string& text) { ParseWindowSize(text, width, height); },
         "window pixels, WIDTHxHEIGHT (540x960 by default); the screens are laid out for it")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            int w = 0, h = 0;
            return ParseWindowSize(text, w, h);
          },
          "WIDTHxHEIGHT"));
}

// --lang takes a locale ("ru", "zh_CN", "pt-BR"). "cn", the name our string tables give
// simplified Chinese, is no locale's language code and would fall back to English, so it stands
// for "zh_CN"; every other text is passed on as the locale it names.
inline std::string LocaleOfLang(std::string_view lang) {
  if (lang == "cn" || lang == "CN") return "zh_CN";
  return std::string(lang);
}

inline void AddLangOption(CLI::App& app, std::string& locale) {
  app.add_option_function<std::string>(
      "--lang", [&locale](const std::string& text) { locale = LocaleOfLang(text); },
      "language as a locale (\"ru\", \"zh_CN\", ...); \"cn\" is simplified Chinese");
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
