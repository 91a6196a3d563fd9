#pragma once

#include <filesystem>
#include <string>

namespace marivex::device {

// What the game asks of the machine it runs on. The desktop answers from the environment and the
// command line; tests override the answers.
struct DeviceSettings {
  std::string languageOverride;         // --lang; empty = ask the desktop locale
  std::filesystem::path dataDirOverride;  // --data-dir; empty = the XDG data folder
};

void Configure(const DeviceSettings& settings);

// The system language as the platform names it, in English ("Chinese", "ChineseSimplified",
// "ChineseTraditional", "French", "Portuguese", "Spanish", "Dutch", "Russian", "English",
// "Romanian", ... or "Unknown"), derived from the locale (LC_ALL, LC_MESSAGES, LANG) or --lang.
std::string SystemLanguage();

// The user's persistent data folder, created on first use.
std::filesystem::path DataFolder();

// A random UUID made once per data folder and kept there.
std::string UniqueIdentifier();

}  // namespace marivex::device
