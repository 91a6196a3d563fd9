#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace marivex::device {

// What the game asks of the machine it runs on. The desktop answers from the environment and the
// command line; tests override the answers.
struct DeviceSettings {
  std::string languageOverride;           // --lang, a locale such as "ru" or "zh_TW"; empty = ask
                                          // the desktop locale
  std::filesystem::path dataDirOverride;  // --data-dir, used as the data folder itself; empty =
                                          // the XDG data folder
};

// Replaces the overrides, and forgets what was read from the data folder, as a restart would.
void Configure(const DeviceSettings& settings);

// The system language as the platform names it, in English ("Chinese", "ChineseSimplified",
// "ChineseTraditional", "French", "Portuguese", "Spanish", "Dutch", "Russian", "English",
// "Romanian", ... or "Unknown"), derived from the locale (LC_ALL, LC_MESSAGES, LANG) or --lang.
// The name is kept for the locale it came from, so that asking again (the screens do, every
// second) costs no allocation; the reference holds until this thread's next call.
const std::string& SystemLanguage();

// The language name for one locale text ("pt_BR.UTF-8", "zh_TW", "fr", "C", ...): "English" for
// the C/POSIX locale and the empty text, "Unknown" for a language this table does not know.
std::string LanguageOfLocale(std::string_view locale);

// The user's persistent data folder, created on first use: --data-dir, else
// "$XDG_DATA_HOME/marivex", else "~/.local/share/marivex".
std::filesystem::path DataFolder();

// The folder DataFolder() gives for a --data-dir of `dataDirOverride` (empty = none), made if
// missing, without configuring anything.
std::filesystem::path DataFolderFor(const std::filesystem::path& dataDirOverride);

// A random UUID (version 4, lower-case hex with dashes) made once per data folder and kept there
// in "device_id".
std::string UniqueIdentifier();

}  // namespace marivex::device
