#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/record_fields.h"

namespace marivex::net {

// Compact UTF-8 text of a JSON value. Text that is not valid UTF-8 is written with the
// replacement character rather than failing.
std::string CompactText(const Json& json);

// Parses JSON text; throws nlohmann's parse error on text that is not JSON (invalid UTF-8
// included), and RecordError on arrays and objects nested more than 64 deep.
Json ParseText(std::string_view text);

// Records to and from JSON text by field name.
class JsonParser {
 public:
  template <Record T>
  static std::string ToString(const T& record) {
    return CompactText(WriteRecord(record));
  }

  // The record, or none after the two "Json To Object Err: " error lines for text that is not
  // JSON or does not fit the record.
  template <Record T>
  static std::optional<T> ToObject(std::string_view text) {
    try {
      return CheckResult<T>(text);
    } catch (const std::exception& error) {
      LogFailure(error.what(), text.size());
      return std::nullopt;
    }
  }

  // The same parse without the catch: throws RecordError or nlohmann's errors.
  template <Record T>
  static T CheckResult(std::string_view text) {
    T record{};
    ReadRecord(ParseText(text), record, "$");
    return record;
  }

 private:
  // Says what went wrong and how long the text was, never the text itself: replies can carry the
  // player's secret.
  static void LogFailure(std::string_view what, std::size_t textLength);
};

}  // namespace marivex::net
