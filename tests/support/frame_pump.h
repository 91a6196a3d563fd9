#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"

namespace marivex::test {

// Runs 60-a-second frames with the HTTP client polled in each, as the game does, until `done` or
// `maxWallSeconds` of wall time have passed.
inline void PumpFrames(FrameLoop& loop, http::Client& http, const std::function<bool()>& done,
                       double maxWallSeconds = 10) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWallSeconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    loop.Frame(1.0f / 60.0f);
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace marivex::test
