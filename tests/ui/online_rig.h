#pragma once

// The screens with a real marivex-service on 127.0.0.1 on a free port behind them.

#include <gtest/gtest.h>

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
  // Stops it: later calls to its address find nothing listening.
  void Stop() { process_->Stop(SIGTERM); }

 private:
  test::TempFolder data_{"online-service"};
  std::unique_ptr<test::ServiceProcess> process_;
};

// The screens started with their client at `service`'s address.
inline std::unique_ptr<ScreensRig> StartedOn(const OnlineService& service,
                                             glm::vec2 screen = {540.0f, 960.0f}) {
  auto rig = std::make_unique<ScreensRig>(true, ContentUiFolder(), screen, std::nullopt,
                                          service.BaseUrl());
  rig->Start();
  return rig;
}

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
