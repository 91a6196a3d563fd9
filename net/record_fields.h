#pragma once

// Records of the service protocol are plain structs that list their JSON members once, as a
// tuple of (name, member pointer) in wire order:
//
//   struct DataRank {
//     int32_t rank = 0; ...
//     static constexpr auto kFields = std::tuple{Field{"rank", &DataRank::rank}, ...};
//   };
//
// From that one list WriteRecord writes the members in that order under those names, and
// ReadRecord reads them by name, strictly: a member of the wrong JSON type, an integer out of its
// range, or a record that is not an object is refused with a RecordError naming the member.
// Absent members and members the record lacks are ignored (the field keeps its default).

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace marivex::net {

using Json = nlohmann::ordered_json;

// A string member that a record may leave unset; unset is written as null.
using NullableString = std::optional<std::string>;

template <class Record, class Type>
struct Field {
  const char* name;
  Type Record::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class Record, class Type>
Field(const char*, Type Record::*) -> Field<Record, Type>;

template <class T>
concept Record = requires {
  T::kFields;
};

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <Record T>
Json WriteRecord(const T& record);
template <Record T>
void ReadRecord(const Json& json, T& record, const std::string& path);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
Json WriteValue(const T& value) {
  if constexpr (Record<T>) {
    return WriteRecord(value);
  } else if constexpr (IsOptional<T>::value) {
    return value ? WriteValue(*value) : Json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(WriteValue(element));
    return array;
  } else {
    return Json(value);
  }
}

[[noreturn]] inline void Refuse(const std::string& path, const char* expected, const Json& json) {
  throw RecordError(path + ": expected " + expected + ", found " + json.type_name());
}

template <class Integer>
Integer ReadInteger(const Json& json, const std::string& path) {
  constexpr bool is32 = sizeof(Integer) == 4;
  const char* expected = is32 ? "a 32-bit integer" : "a 64-bit integer";
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
      Refuse(path, expected, json);
    }
    return static_cast<Integer>(value);
  }
  if (json.is_number_integer()) {
    const auto value = json.get<std::int64_t>();
    if (value < std::numeric_limits<Integer>::min() ||
        value > std::numeric_limits<Integer>::max()) {
      Refuse(path, expected, json);
    }
    return static_cast<Integer>(value);
  }
  Refuse(path, expected, json);
}

template <class T>
void ReadValue(const Json& json, T& value, const std::string& path) {
  if constexpr (Record<T>) {
    ReadRecord(json, value, path);
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      value.reset();
    } else {
      typename T::value_type inner{};
      ReadValue(json, inner, path);
      value = std::move(inner);
    }
  } else if constexpr (IsVector<T>::value) {
    value.clear();
    if (json.is_null()) return;  // an absent list and a null one both read as empty
    if (!json.is_array()) Refuse(path, "an array", json);
    value.resize(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
      ReadValue(json[i], value[i], path + "[" + std::to_string(i) + "]");
    }
  } else if constexpr (std::same_as<T, bool>) {
    if (!json.is_boolean()) Refuse(path, "a boolean", json);
    value = json.get<bool>();
  } else if constexpr (std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t>) {
    value = ReadInteger<T>(json, path);
  } else if constexpr (std::same_as<T, std::string>) {
    if (!json.is_string()) Refuse(path, "a string", json);
    value = json.get<std::string>();
  } else {
    static_assert(std::same_as<T, Json>, "unsupported member type");
    value = json;
  }
}

}  // namespace detail

template <Record T>
Json WriteRecord(const T& record) {
  Json object = Json::object();
  std::apply(
      [&](const auto&... field) {
        ((object[field.name] = detail::WriteValue(record.*(field.member))), ...);
      },
      T::kFields);
  return object;
}

template <Record T>
void ReadRecord(const Json& json, T& record, const std::string& path) {
  if (!json.is_object()) detail::Refuse(path, "an object", json);
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              const auto found = json.find(field.name);
              if (found != json.end()) {
                detail::ReadValue(*found, record.*(field.member), path + "." + field.name);
              }
            }(),
            ...);
      },
      T::kFields);
}

}  // namespace marivex::net
