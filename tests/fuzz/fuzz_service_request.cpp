// Any bytes as a request body to any endpoint the service serves: each must get a reply
// envelope, and the service must keep its invariants (a ranking that reads back).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "net/envelope.h"
#include "platform/core/log.h"
#include "server/game_service.h"
#include "server/player_store.h"

using namespace marivex;

namespace {

struct Service {
  std::filesystem::path folder;
  std::unique_ptr<service::PlayerStore> store;
  std::unique_ptr<service::GameService> game;
  Service() {
    folder = std::filesystem::temp_directory_path() /
             ("marivex-fuzz-service-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    store = service::OpenSqlitePlayerStore(folder);
    // A fixed key, so that inputs which sign with it can reach the signed paths.
    game = std::make_unique<service::GameService>(*store, std::string(32, 'k'),
                                                  std::vector<net::DataActivity>{});
  }
  ~Service() { std::filesystem::remove_all(folder); }
};

constexpr const char* kPaths[] = {"msg/heartbeat", "role/findByUserId", "role/registry",
                                  "role/update",   "rank/rankList",     "rank/uploadRank",
                                  "activity/list", "friend/list"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Service service;
  if (size == 0) return 0;
  const std::string_view path = kPaths[data[0] % std::size(kPaths)];
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const service::GameService::Outcome outcome = service.game->Handle(path, body);
  if (!net::Resp::Parse(outcome.body)) std::abort();
  // The envelope as sent, signed the way a client would for uid 1: reaches the signed paths.
  std::string error;
  if (auto msg = net::RequestGameMsg::Parse(body, &error)) {
    msg->uid = 1;
    msg->Sign(service.game->SecretFor(1));
    if (!net::Resp::Parse(service.game->Handle(path, msg->Text()).body)) std::abort();
  }
  const service::RankView view = service.store->Ranking(1, 5, 2);
  for (std::size_t i = 1; i < view.top.size(); ++i) {
    if (view.top[i].point > view.top[i - 1].point) std::abort();
  }
  return 0;
}
