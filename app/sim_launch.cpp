#include "app/sim_launch.h"

#include <chrono>
#include <iostream>

#include "platform/device/device.h"
#include "platform/headless/headless_resource_loader.h"

namespace marivex {

namespace {

constexpr std::uint64_t kAutopilotSeedMix = 0x9e3779b97f4a7c15ull;

std::filesystem::path AnalyticsFile(const Settings& settings) {
  return settings.analytics ? StatisticsManager::DefaultFile() : std::filesystem::path();
}

// The wheel's spins are drawn from the launch's own seed, so sessions of one player differ.
ScreensSession::Options ScreensOptions(std::uint64_t seed) {
  ScreensSession::Options options;
  options.seed = seed;
  return options;
}

}  // namespace

std::unique_ptr<SimLaunch> SimLaunch::Start(const Options& options, std::string& error) {
  std::optional<GameContent> content = LoadContent(options.content, "marivex-sim");
  if (!content) return nullptr;
  std::unique_ptr<SimLaunch> launch(new SimLaunch(options, std::move(*content)));
  if (!launch->Begin(error)) return nullptr;
  return launch;
}

SimLaunch::SimLaunch(const Options& options, GameContent content)
    : options_(options),
      game_(std::move(content), std::make_unique<HeadlessResourceLoader>(), options.seed),
      statistics_(AnalyticsFile(game_.settings()), device::UniqueIdentifier(),
                  options.wallStart ? StatisticsManager::WallClockMs([this] {
                    // The simulated local time stands in for the Unix time of the log.
                    return std::chrono::duration_cast<std::chrono::milliseconds>(
                               wallNow().time_since_epoch())
                        .count();
                  })
                                    : StatisticsManager::WallClockMs{}),
      host_([this] {
        HostServices services = game_.Services(audio_, /*simulateParticles=*/false);
        services.statistics = &statistics_;
        if (options_.wallStart) services.localNow = [this] { return wallNow(); };
        return services;
      }()),
      session_(game_, host_, &statistics_, ScreensOptions(options.seed)),
      autopilot_(host_, options.policy, options.mistakes, options.seed ^ kAutopilotSeedMix) {}

SimLaunch::~SimLaunch() {
  economy_.reset();
  pilot_.reset();
  fairness_.reset();
}

bool SimLaunch::Begin(std::string& error) {
  if (!session_.Start(error)) return false;
  fairness_ = std::make_unique<FairnessProbe>(host_);
  // The pilot taps the real screens: the start area, the tutorial's stops, the revive button
  // (watching the advertisement on the card) and the restart area, and passes interstitials.
  pilot_ = std::make_unique<ScreenPilot>(host_, session_.screens(), autopilot_, session_.ads(),
                                         kRevivesPerRun, options_.maxRunSeconds);
  if (options_.wallStart) {
    economy_ = std::make_unique<EconomyPilot>(host_, session_.screens(), *pilot_, options_.economy);
  }
  return true;
}

void SimLaunch::Frame() {
  pilot_->Frame(kFrameSeconds);
  ++frames_;
}

LocalTime SimLaunch::wallNow() const {
  // Whole milliseconds of the frames played, so the clock never drifts from the frame count.
  const auto elapsed = std::chrono::milliseconds(frames_ * 1000 / kFramesPerSecond);
  return options_.wallStart.value_or(LocalTime{}) + elapsed;
}

}  // namespace marivex
