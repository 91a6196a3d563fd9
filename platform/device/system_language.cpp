/*
 * Turns a locale text into the English name of its language. LanguageOfLocale has LocaleParts cut
 * the text into lower-case parts and decides on the first one: the C and POSIX locales count as
 * English, Chinese goes on to ChineseName, which looks at the remaining parts, and other codes are
 * looked up in a fixed table. Nothing here reads the environment or holds changing state.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "platform/device/device.h"

namespace marivex::device {
namespace {

// Codes must be lower case, since they are compared with parts that LocaleParts has lowered.
// Several codes may share one name, as "iw" and "he" do.
struct LanguageName {
  std::string_view code;  // ISO 639-1, with the older codes some systems still report
  std::string_view name;
};

// Chinese is left out: which of its three names applies depends on the region or script.
constexpr std::array kLanguages = {
    LanguageName{"af", "Afrikaans"},  LanguageName{"ar", "Arabic"},
    LanguageName{"be", "Belarusian"}, LanguageName{"bg", "Bulgarian"},
    LanguageName{"bs", "Bosnian"},    LanguageName{"ca", "Catalan"},
    LanguageName{"cs", "Czech"},      LanguageName{"da", "Danish"},
    LanguageName{"de", "German"},     LanguageName{"el", "Greek"},
    LanguageName{"en", "English"},    LanguageName{"es", "Spanish"},
    LanguageName{"et", "Estonian"},   LanguageName{"eu", "Basque"},
    LanguageName{"fa", "Persian"},    LanguageName{"fi", "Finnish"},
    LanguageName{"fo", "Faroese"},    LanguageName{"fr", "French"},
    LanguageName{"ga", "Irish"},      LanguageName{"gl", "Galician"},
    LanguageName{"he", "Hebrew"},     LanguageName{"hi", "Hindi"},
    LanguageName{"hr", "Croatian"},   LanguageName{"hu", "Hungarian"},
    LanguageName{"id", "Indonesian"}, LanguageName{"in", "Indonesian"},
    LanguageName{"is", "Icelandic"},  LanguageName{"it", "Italian"},
    LanguageName{"iw", "Hebrew"},     LanguageName{"ja", "Japanese"},
    LanguageName{"ka", "Georgian"},   LanguageName{"kk", "Kazakh"},
    LanguageName{"ko", "Korean"},     LanguageName{"lt", "Lithuanian"},
    LanguageName{"lv", "Latvian"},    LanguageName{"mk", "Macedonian"},
    LanguageName{"ms", "Malay"},      LanguageName{"nb", "Norwegian"},
    LanguageName{"nl", "Dutch"},      LanguageName{"nn", "Norwegian"},
    LanguageName{"no", "Norwegian"},  LanguageName{"pl", "Polish"},
    LanguageName{"pt", "Portuguese"}, LanguageName{"ro", "Romanian"},
    LanguageName{"ru", "Russian"},    LanguageName{"sh", "SerboCroatian"},
    LanguageName{"sk", "Slovak"},     LanguageName{"sl", "Slovenian"},
    LanguageName{"sq", "Albanian"},   LanguageName{"sr", "Serbian"},
    LanguageName{"sv", "Swedish"},    LanguageName{"th", "Thai"},
    LanguageName{"tr", "Turkish"},    LanguageName{"uk", "Ukrainian"},
    LanguageName{"vi", "Vietnamese"},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Without the cast, a char above 0x7f could be negative, and std::tolower is undefined for that.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "zh_Hant_TW.UTF-8@stroke" -> {"zh", "hant", "tw"}: the codeset and modifier say nothing about
// the language, and "-" is accepted beside "_" so that "zh-TW" works too.
std::vector<std::string> LocaleParts(std::string_view locale) {
  // With neither mark present, find_first_of gives npos and substr keeps the whole text.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  while (!locale.empty()) {
    const std::size_t end = std::min(locale.find_first_of("_-"), locale.size());
    parts.push_back(Lower(locale.substr(0, end)));
    // Drops the part and its separator. The last part has no separator, hence the clamp: for
    // "pt_BR" the first pass removes 3 characters and leaves "BR", the second would remove 3 of 2
    // and is held to 2.
    locale.remove_prefix(std::min(end + 1, locale.size()));
  }
  return parts;
}

// Searches only after the first part, the language code. The vector must not be empty; ChineseName
// is called only with "zh" in front.
bool Contains(const std::vector<std::string>& parts, std::string_view part) {
  return std::find(parts.begin() + 1, parts.end(), part) != parts.end();
}

// The script names the writing outright; failing that the region decides (Singapore writes
// simplified characters, Hong Kong and Macau traditional ones).
std::string ChineseName(const std::vector<std::string>& parts) {
  // Scripts are tested before regions, so "zh_Hans_HK" is simplified although Hong Kong alone
  // would give traditional.
  if (Contains(parts, "hans")) return "ChineseSimplified";
  if (Contains(parts, "hant")) return "ChineseTraditional";
  if (Contains(parts, "cn") || Contains(parts, "sg")) return "ChineseSimplified";
  if (Contains(parts, "tw") || Contains(parts, "hk") || Contains(parts, "mo")) {
    return "ChineseTraditional";
  }
  return "Chinese";
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
  const std::vector<std::string> parts = LocaleParts(locale);
  // The empty test comes first because front() on an empty vector is undefined. A text such as
  // ".UTF-8" has no parts either.
  if (parts.empty() || parts.front() == "c" || parts.front() == "posix") return "English";
  const std::string& language = parts.front();
  if (language == "zh") return ChineseName(parts);
  // The whole first part must match, so "pt_BR" and "pt_PT" both give Portuguese, while a
  // three-letter "eng" gives Unknown.
  for (const LanguageName& entry : kLanguages) {
    if (entry.code == language) return std::string(entry.name);
  }
  return "Unknown";
}

}  // namespace marivex::device
