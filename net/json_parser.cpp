#include "net/json_parser.h"

#include "platform/core/log.h"

namespace marivex::net {

std::string CompactText(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ParseText(std::string_view text) {
  return Json::parse(text.begin(), text.end());
}

void JsonParser::LogFailure(std::string_view what, std::size_t textLength) {
  log::Error(std::string("Json To Object Err: ") + std::string(what));
  log::Error("Json To Object Err: in a text of " + std::to_string(textLength) + " bytes");
}

}  // namespace marivex::net
