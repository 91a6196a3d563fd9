#include "app/headless_host.h"

#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/my_game.h"
#include "app/screens_session.h"
#include "app/script_bridge.h"
#include "platform/core/log.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_render_backend.h"
#include "run/player_controller.h"
#include "run/world.h"

namespace marivex {
namespace {

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr int kHeadlessDefaultFrames = 3600;  // a minute of play when nothing else ends it

}  // namespace

void DrawRunScenes(RenderBackend& backend, RunHost& host) {
  backend.BeginFrame(host.world().camera());
  backend.DrawScene(host.world().nodes());
  backend.DrawScene(host.persistentNodes());
  backend.EndFrame();
}

int RunHeadless(const MarivexOptions& options) {
  int status = 0;
  std::optional<marivex::ScriptRunner> script = LoadScript(options.script, status);
  if (status != 0) return status;
  std::optional<GameContent> content = LoadContent(ContentOptionsOf(options), "marivex");
  if (!content) return kExitUsage;
  MyGame game(std::move(*content), std::make_unique<FallbackResourceLoader>(ContentRoots()),
              options.seed);
  marivex::HeadlessAudioSystem audio;
  marivex::HeadlessRenderBackend backend;
  ScreensSession::Options screens;
  screens.screenPixels = {static_cast<float>(options.windowWidth),
                          static_cast<float>(options.windowHeight)};
  ScreensGame session(game, audio, options.seed, screens);
  std::string error;
  if (!session.Start(error)) {
    std::cerr << "marivex: " << error << "\n";
    return kExitUsage;
  }
  marivex::PointerFeed feed(session.host().input());
  feed.SetScreenSize(screens.screenPixels.x, screens.screenPixels.y);
  ScriptBridge bridge(feed);
  const float seconds = options.fixedDt > 0 ? options.fixedDt : kHeadlessFrameSeconds;
  const int frames = options.frames > 0 ? options.frames : (script ? 0 : kHeadlessDefaultFrames);
  int frame = 0;
  for (; !bridge.quit && (frames == 0 || frame < frames); ++frame) {
    if (script) {
      if (script->finished()) break;
      script->Step(seconds, bridge);
    }
    if (!bridge.screenshots.empty())
      marivex::log::Info("Screenshots need the window; skipped " + bridge.screenshots.front());
    bridge.screenshots.clear();
    bridge.keys.clear();
    session.Frame(seconds, !script || options.autoplay || bridge.autoplay);
    DrawRunScenes(backend, session.host());
  }
  nlohmann::ordered_json summary;
  summary["frames"] = frame;
  summary["score"] = session.host().world().player().score;
  summary["lives"] = session.host().world().player().life;
  summary["worlds"] = session.host().worldLoads();
  summary["draw_calls"] = backend.lastFrame().drawCalls;
  std::cout << summary.dump() << "\n";
  return 0;
}

}  // namespace marivex
