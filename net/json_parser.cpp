#include "net/json_parser.h"

#include "platform/core/log.h"

namespace marivex::net {
namespace {

// Deeper than any record of the protocol nests. Copying, comparing and writing a JSON value
// recurse once per level, so a short text of brackets read without this bound overflows the stack.
constexpr int kMaxNesting = 64;

bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string CompactText(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ParseText(std::string_view text) {
  if (NestsTooDeep(text)) {
    throw RecordError("$: nested deeper than " + std::to_string(kMaxNesting) + " levels");
  }
  return Json::parse(text.begin(), text.end());
}

void JsonParser::LogFailure(std::string_view what, std::size_t textLength) {
  log::Error(std::string("Json To Object Err: ") + std::string(what));
  log::Error("Json To Object Err: in a text of " + std::to_string(textLength) + " bytes");
}

}  // namespace marivex::net
