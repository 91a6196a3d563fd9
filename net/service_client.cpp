#include "net/service_client.h"

namespace marivex::net {

std::string ServiceClient::BaseUrl(std::string serviceUrl) {
  if (!serviceUrl.empty() && serviceUrl.back() != '/') serviceUrl += '/';
  return serviceUrl;
}

ServiceClient::ServiceClient(Setup setup)
    : players_(std::move(setup.secretFolder)),
      messager_({setup.loop, http_, players_, loading_, warning_, serviceClock_},
                BaseUrl(std::move(setup.serviceUrl)),
                setup.isChinese ? std::move(setup.isChinese)
                                : std::function<bool()>([] { return false; })),
      engine_({messager_, setup.loop.timers(), setup.store, loading_, warning_},
              std::move(setup.deviceId)),
      gameInfo_(serviceClock_) {}

ServiceClient::~ServiceClient() = default;

}  // namespace marivex::net
