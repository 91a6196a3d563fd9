/*
 * Parses JSON text and reads its members into typed variables. A caller runs ParseObject first,
 * then CheckKeys to turn down unknown members, then Read for each value; the type of `out` picks
 * the overload and with it the type test. An absent member counts as success, so defaults must be
 * set beforehand, whereas a member that is null is present and fails the test.
 */
#include "platform/files/json_fields.h"

#include <algorithm>

namespace marivex::json_fields {
namespace {

using nlohmann::json;

// The pointer leads into `object` and is good only while that stays alive and unchanged.
const json* Member(const json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Returns false in every case, so a reader can set the message and fail in one statement.
bool WrongType(std::string_view key, std::string_view wanted, std::string& error) {
  error = "\"" + std::string(key) + "\" must be " + std::string(wanted);
  return false;
}

using TypeTest = bool (json::*)() const noexcept;

template <class T>
bool ReadScalar(const json& object, std::string_view key, T& out, TypeTest hasType,
                std::string_view wanted, std::string& error) {
  const json* member = Member(object, key);
  if (!member) return true;
  // The test must come before get<T>(), which converts between kinds of number: without it, 2.5
  // would be read into an int as 2.
  if (!(member->*hasType)()) return WrongType(key, wanted, error);
  out = member->get<T>();
  return true;
}

template <int Count>
bool ReadFloats(const json& object, std::string_view key, glm::vec<Count, float>& out,
                std::string& error) {
  const json* member = Member(object, key);
  if (!member) return true;
  const std::string wanted = "an array of " + std::to_string(Count) + " numbers";
  if (!member->is_array() || member->size() != Count) return WrongType(key, wanted, error);
  // Gathered apart so that a bad element leaves `out` as it was: [1, 2, "x"] fails at the third
  // element and the first two are dropped.
  glm::vec<Count, float> values;
  for (int i = 0; i < Count; ++i) {
    const json& element = (*member)[static_cast<std::size_t>(i)];
    if (!element.is_number()) return WrongType(key, wanted, error);
    values[i] = element.get<float>();
  }
  out = values;
  return true;
}

}  // namespace

bool ParseObject(std::string_view text, json& out, std::string& error) {
  try {
    out = json::parse(text);
  } catch (const json::parse_error& failure) {
    error = failure.what();
    return false;
  }
  // A text such as [1, 2] is valid JSON and is already in `out` here, but the call still fails.
  if (!out.is_object()) {
    error = "the top level must be an object";
    return false;
  }
  return true;
}

bool CheckKeys(const json& object, std::initializer_list<std::string_view> allowed,
               std::string& error) {
  // Catches a misspelt key, which Read would otherwise take for an absent member and pass over in
  // silence.
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  return true;
}

bool Read(const json& object, std::string_view key, float& out, std::string& error) {
  return ReadScalar(object, key, out, &json::is_number, "a number", error);
}

// 2.0 is refused as well as 2.5, since the parser stores both as floating point.
bool Read(const json& object, std::string_view key, int& out, std::string& error) {
  return ReadScalar(object, key, out, &json::is_number_integer, "a whole number", error);
}

// The parser stores -1 as a signed number, so it fails this test, while 0 passes.
bool Read(const json& object, std::string_view key, std::uint64_t& out, std::string& error) {
  return ReadScalar(object, key, out, &json::is_number_unsigned, "a whole number of 0 or more",
                    error);
}

bool Read(const json& object, std::string_view key, bool& out, std::string& error) {
  return ReadScalar(object, key, out, &json::is_boolean, "true or false", error);
}

bool Read(const json& object, std::string_view key, std::string& out, std::string& error) {
  return ReadScalar(object, key, out, &json::is_string, "a text", error);
}

bool Read(const json& object, std::string_view key, glm::vec3& out, std::string& error) {
  return ReadFloats<3>(object, key, out, error);
}

bool Read(const json& object, std::string_view key, glm::vec4& out, std::string& error) {
  return ReadFloats<4>(object, key, out, error);
}

}  // namespace marivex::json_fields
