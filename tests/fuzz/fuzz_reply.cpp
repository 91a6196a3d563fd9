// Any bytes as a reply from the service: the envelope and every result record the game reads
// must either parse or be refused, never crash or overrun.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/envelope.h"
#include "net/json_parser.h"
#include "net/records.h"
#include "platform/core/log.h"

using namespace marivex::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    marivex::log::SetSink([](marivex::log::Level, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto resp = Resp::Parse(text)) {
    const std::string success = resp->DataText();
    (void)JsonParser::ToObject<PlayerInfo>(success);
    (void)JsonParser::ToObject<DataRankListWorld>(success);
  }
  (void)JsonParser::ToObject<PlayerInfo>(text);
  (void)JsonParser::ToObject<DataRankListWorld>(text);
  (void)JsonParser::ToObject<DataActivityList>(text);
  (void)JsonParser::ToObject<DataHeart>(text);
  (void)JsonParser::ToObject<DataMailList>(text);
  (void)JsonParser::ToObject<DataPuzzleInfo>(text);
  (void)JsonParser::ToObject<DataMatchAwardInfo>(text);
  return 0;
}
