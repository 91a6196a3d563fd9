// The client's reply path on arbitrary bytes: the reply envelope, the success text the callbacks
// get, and that text read as each result record the game reads. Whatever arrives, the parse either
// refuses it or yields records that write out and read back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/envelope.h"
#include "net/json_parser.h"
#include "net/records.h"
#include "platform/core/log.h"

namespace {

using namespace marivex::net;

void Require(bool holds) {
  if (!holds) std::abort();
}

// A record that parses must survive a write and a second read unchanged.
template <Record T>
void ReadsBackTheSame(std::string_view text) {
  std::optional<T> record = JsonParser::ToObject<T>(text);
  if (!record) return;
  const std::string written = JsonParser::ToString(*record);
  const std::optional<T> again = JsonParser::ToObject<T>(written);
  Require(again.has_value());
  Require(JsonParser::ToString(*again) == written);
}

void ParseReply(std::string_view text) {
  const std::optional<Resp> resp = Resp::Parse(text);
  ReadsBackTheSame<Resp_RankListWorld>(text);
  if (!resp) return;
  const std::string written = resp->Text();
  const std::optional<Resp> again = Resp::Parse(written);
  Require(again.has_value() && again->Text() == written);
  const std::string success = resp->DataText();
  ReadsBackTheSame<PlayerInfo>(success);
  ReadsBackTheSame<DataRankListWorld>(success);
  ReadsBackTheSame<DataActivityList>(success);
  ReadsBackTheSame<DataHeart>(success);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The refusals log two lines each; the fuzzer would spend its time writing them.
  marivex::log::SetSink([](marivex::log::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ParseReply(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
