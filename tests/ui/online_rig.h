#pragma once

// The screens with a real marivex-service on 127.0.0.1 on a free port behind them.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/player_manager.h"
#include "net/service_client.h"
#include "support/service_calls.h"
#include "support/service_process.h"
#include "support/temp_folder.h"
#include "ui/online/online_const.h"
#include "ui/screens_rig.h"

namespace marivex::testing_screens {

// A service with its own data folder; `arguments` go after "--data".
class OnlineService {
 public:
  explicit OnlineService(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {"--data", data_.path().string(), "--quiet"});
    process_ = std::make_unique<test::ServiceProcess>(arguments);
    EXPECT_GT(process_->Port(), 0);
  }
  test::ServiceProcess& process() { return *process_; }
  std::string BaseUrl() const { return process_->BaseUrl(); }

 private:
  test::TempFolder data_{"online-service"};
  std::unique_ptr<test::ServiceProcess> process_;
};

// The screens started with their client at `service`'s address.
template <class Service>
std::unique_ptr<ScreensRig> StartedOn(const Service& service, glm::vec2 screen = {540.0f, 960.0f}) {
  auto rig = std::make_unique<ScreensRig>(true, ContentUiFolder(), screen, std::nullopt,
                                          service.BaseUrl());
  rig->Start();
  return rig;
}

// An address on 127.0.0.1 where nothing listens: the port is held by a socket that never
// listens, so every connection is refused and no other server on the machine can take it.
class UnreachableAddress {
 public:
  UnreachableAddress() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
    EXPECT_GT(port_, 0);
  }
  ~UnreachableAddress() { ::close(socket_); }
  UnreachableAddress(const UnreachableAddress&) = delete;
  UnreachableAddress& operator=(const UnreachableAddress&) = delete;
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// Runs frames until `done`, waiting on the wall clock between them for the service's replies;
// at most `seconds` of wall time.
inline bool UntilAnswered(ScreensRig& rig, const std::function<bool()>& done,
                          float seconds = 10.0f) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    rig.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Registers this rig's device with the service and signs the screens' client in as it.
inline net::PlayerInfo SignIn(ScreensRig& rig, OnlineService& service, const std::string& nickname,
                              std::optional<std::int32_t> best) {
  net::PlayerInfo player = test::Register(service.process(), ScreensRig::kDeviceId, nickname);
  if (best) test::UploadBest(service.process(), player, *best);
  rig.online().players().SetSelfInfo(player);
  return player;
}

// Stands in for the registration popup where the game has none registered yet.
inline void EnsureRegistrationPopup(ScreensRig& rig) {
  if (rig.manager().IsRegistered(OnlineConst::POPUP_NEWREGISTER)) return;
  rig.canvas().root().CreateChild(OnlineConst::POPUP_NEWREGISTER).SetActive(false);
  rig.manager().Register(OnlineConst::POPUP_NEWREGISTER,
                         [] { return std::make_unique<PopupSpace>(); });
}

}  // namespace marivex::testing_screens
