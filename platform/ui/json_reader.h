#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace marivex::ui {

// The whole content of a file; false when it cannot be read.
bool ReadFileText(const std::filesystem::path& file, std::string& out);

// Reads the members of one object of an authored UI file. Every Read leaves `out` alone when
// the member is absent and fails, with the member named in `error`, when it has the wrong type;
// CheckAllRead then refuses any member nobody read (a misspelt key is a fault, not a silence).
class JsonReader {
 public:
  // `context` prefixes errors ("image: ...").
  JsonReader(const nlohmann::json& object, std::string& error, std::string context = "");

  bool Read(std::string_view key, bool& out);
  bool Read(std::string_view key, float& out);
  bool Read(std::string_view key, int& out);
  bool Read(std::string_view key, std::string& out);
  bool Read(std::string_view key, glm::vec2& out);
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] from 0 to 1.
  bool ReadColor(std::string_view key, glm::vec4& out);
  template <class Enum>
  bool ReadEnum(std::string_view key, Enum& out,
                std::initializer_list<std::pair<std::string_view, Enum>> names) {
    std::string text;
    if (!Read(key, text)) return false;
    if (text.empty()) return true;
    for (const auto& [name, value] : names) {
      if (name == text) {
        out = value;
        return true;
      }
    }
    return Fail("\"" + std::string(key) + "\" has no value \"" + text + "\"");
  }

  // The member when present (marked read), else null.
  const nlohmann::json* Member(std::string_view key);
  void MarkRead(std::string_view key);
  bool Fail(const std::string& fault);
  bool CheckAllRead();
  std::string& error() { return *error_; }

 private:
  const nlohmann::json* object_;
  std::string* error_;
  std::string context_;
  std::vector<std::string> read_;
};

}  // namespace marivex::ui
