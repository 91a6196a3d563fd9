// The service's request handling on arbitrary bytes, in process, on a SQLite store in a
// temporary folder that already holds three ranked players. The first byte picks the endpoint
// path; when the second byte is odd and the rest reads as an envelope, the harness signs it with
// the named player's secret, so the fuzzer reaches the handlers behind the signature check too.
// Every request must be answered with a reply envelope carrying the outcome's code.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "net/envelope.h"
#include "net/records.h"
#include "platform/core/log.h"
#include "server/game_service.h"
#include "server/player_store.h"

namespace {

using namespace marivex;

constexpr std::array<std::string_view, 10> kPaths = {
    "msg/heartbeat",   "role/findByUserId", "role/registry",  "role/update", "rank/rankList",
    "rank/uploadRank", "activity/list",     "/rank/rankList", "friend/list", "no/such/endpoint"};

struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<service::PlayerStore> store;
  std::unique_ptr<service::GameService> service;

  Fixture() {
    const std::filesystem::path shm = "/dev/shm";
    const auto base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    folder = base / ("marivex-request-fuzzer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    store = service::OpenSqlitePlayerStore(folder);
    store->Import({{"fuzz-device-1", 300}, {"fuzz-device-2", 200}, {"fuzz-device-3", 100}});
    net::DataActivity activity;
    activity.activityId = 1;
    activity.type = "Top";
    service = std::make_unique<service::GameService>(*store, std::string(32, 'k'),
                                                     std::vector<net::DataActivity>{activity});
  }
  ~Fixture() {
    service.reset();
    store.reset();
    std::filesystem::remove_all(folder);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Require(bool holds) {
  if (!holds) std::abort();
}

std::string SignedBody(std::string_view body) {
  std::optional<net::RequestGameMsg> msg = net::RequestGameMsg::Parse(body, nullptr);
  if (!msg || msg->uid <= 0) return std::string(body);
  msg->Sign(TheFixture().service->SecretFor(msg->uid));
  return msg->Text();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  marivex::log::SetSink([](marivex::log::Level, std::string_view) {});
  TheFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view path = kPaths[data[0] % kPaths.size()];
  const bool sign = (data[1] & 1) != 0;
  const std::string_view raw(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string body = sign ? SignedBody(raw) : std::string(raw);
  const service::GameService::Outcome outcome = TheFixture().service->Handle(path, body);
  const std::optional<net::Resp> reply = net::Resp::Parse(outcome.body);
  Require(reply.has_value());
  Require(reply->code == outcome.code);
  return 0;
}
