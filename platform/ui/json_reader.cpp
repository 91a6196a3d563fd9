/*
 * Reads the members of one JSON object into typed variables and reports faults as text. A missing
 * member counts as success and leaves the variable alone, so callers set defaults first. Each
 * member found is noted, and CheckAllRead, called after the last read, turns any that nobody asked
 * for into an error.
 */
#include "platform/ui/json_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/hex_color.h"

namespace marivex::ui {

bool ReadFileText(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out, so only a real read error counts as
  // failure.
  return !in.bad();
}

// Only pointers to the object and the error text are kept, so both must outlive the reader.
JsonReader::JsonReader(const nlohmann::json& object, std::string& error, std::string context)
    : object_(&object), error_(&error), context_(std::move(context)) {}

const nlohmann::json* JsonReader::Member(std::string_view key) {
  const auto it = object_->find(key);
  if (it == object_->end()) return nullptr;
  // Noted before its type is checked, so a member of the wrong type is not also called unknown.
  MarkRead(key);
  return &*it;
}

void JsonReader::MarkRead(std::string_view key) {
  read_.emplace_back(key);
}

// Always returns false, so a caller can report and leave in one statement. With the context
// "button" the text becomes "button: ..."; an earlier message is overwritten.
bool JsonReader::Fail(const std::string& fault) {
  *error_ = context_.empty() ? fault : context_ + ": " + fault;
  return false;
}

bool JsonReader::CheckAllRead() {
  for (const auto& [key, value] : object_->items()) {
    if (std::find(read_.begin(), read_.end(), key) == read_.end())
      return Fail("unknown member \"" + key + "\"");
  }
  return true;
}

bool JsonReader::Read(std::string_view key, bool& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  if (!value->is_boolean()) return Fail("\"" + std::string(key) + "\" is not true or false");
  out = value->get<bool>();
  return true;
}

bool JsonReader::Read(std::string_view key, float& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  // Whole numbers pass as well, so both 3 and 3.5 are accepted.
  if (!value->is_number()) return Fail("\"" + std::string(key) + "\" is not a number");
  out = value->get<float>();
  return true;
}

bool JsonReader::Read(std::string_view key, int& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  // Tests how the number is written, not its value: 3 passes, 3.0 does not.
  if (!value->is_number_integer())
    return Fail("\"" + std::string(key) + "\" is not a whole number");
  out = value->get<int>();
  return true;
}

bool JsonReader::Read(std::string_view key, std::string& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  if (!value->is_string()) return Fail("\"" + std::string(key) + "\" is not a text");
  out = value->get<std::string>();
  return true;
}

bool JsonReader::Read(std::string_view key, glm::vec2& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  // The size is checked before the elements are touched, and `out` is written only once both are
  // numbers.
  if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
      !(*value)[1].is_number())
    return Fail("\"" + std::string(key) + "\" is not [x, y]");
  out = {(*value)[0].get<float>(), (*value)[1].get<float>()};
  return true;
}

bool JsonReader::ReadColor(std::string_view key, glm::vec4& out) {
  const nlohmann::json* value = Member(key);
  if (value == nullptr) return true;
  if (value->is_string() && ParseHexColor(value->get<std::string>(), out)) return true;
  if (value->is_array() && (value->size() == 3 || value->size() == 4)) {
    // Starts at 1 so that three numbers give an opaque colour: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    // Filling a local copy keeps `out` whole if a later element is not a number.
    glm::vec4 color(1.0f);
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (!(*value)[i].is_number()) return Fail("\"" + std::string(key) + "\" is not a colour");
      color[static_cast<int>(i)] = (*value)[i].get<float>();
    }
    out = color;
    return true;
  }
  return Fail("\"" + std::string(key) +
              "\" is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
}

}  // namespace marivex::ui
