#pragma once

// What the end-to-end window tests share: a script played by the real game under Xvfb (with SDL's
// offscreen driver where Xvfb is missing), the pictures it takes, the store it leaves and the
// analytics log it writes, and the colours of the screens every suite looks for.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/key_value_store.h"
#include "window/game_process.h"

namespace marivex {

// --- colours of the screens

inline bool Navy(const Rgb& c) {
  return c.b > c.r + 50 && c.b > 100 && c.r < 110;
}
inline bool NearWhite(const Rgb& c) {
  return c.r > 235 && c.g > 235 && c.b > 235;
}
inline bool KerbRed(const Rgb& c) {
  return c.r > 200 && c.g < 110 && c.b < 110;
}
inline bool Gold(const Rgb& c) {
  return c.r > 200 && c.g > 140 && c.b < 70;
}
inline bool Grey(const Rgb& c) {
  return std::abs(c.r - c.b) < 8 && std::abs(c.r - c.g) < 8;
}

// The logo and the "Tap to start" of the home face.
inline bool HomeFace(const Png& shot) {
  return shot.Count(80, 215, 465, 300, Navy) > 3000 &&
         shot.Count(130, 770, 410, 820, NearWhite) > 800;
}
// The white score card of the game over, hanging from the top.
inline bool GameOverCard(const Png& shot) {
  return shot.Count(80, 130, 460, 450, NearWhite) > 380 * 320 * 6 / 10;
}
// The network's full-screen card: its dark backdrop and its close button.
inline bool AdCard(const Png& shot) {
  const Rgb backdrop = shot.At(270, 200);
  return backdrop.r < 80 && backdrop.b < 120 && shot.Count(455, 30, 510, 85, KerbRed) > 600;
}

// --- the store and the analytics log

// The value under `key` in the data folder's store, or nothing when it is absent.
inline std::optional<std::string> StoredValue(const fs::path& folder, const std::string& key) {
  const std::unique_ptr<KeyValueStore> store = OpenSqliteStore(folder, {.readOnly = true});
  if (!store->HasKey(key)) return std::nullopt;
  return store->GetString(key, "");
}

inline int StoredInt(const fs::path& folder, const std::string& key) {
  return OpenSqliteStore(folder, {.readOnly = true})->GetInt(key, 0);
}

// A store made before the first launch, as a player who has played the tutorial leaves it.
inline void StoreTutorialDone(const fs::path& folder) {
  OpenSqliteStore(folder)->SetString("IsGuide", "False");
}

struct Logged {
  std::string event, param, value;
};

inline std::vector<Logged> Analytics(const fs::path& folder) {
  std::vector<Logged> lines;
  std::ifstream in(folder / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;
    lines.push_back({entry.value("event", ""), entry.value("param", ""), entry.value("value", "")});
  }
  return lines;
}

inline int CountLogged(const std::vector<Logged>& lines, const std::string& event,
                       const std::string& param, const std::string& value) {
  int count = 0;
  for (const Logged& line : lines)
    count += line.event == event && line.param == param && line.value == value ? 1 : 0;
  return count;
}

// --- the scripted game

// A place on the screen, in pixels from the top left corner.
struct Spot {
  int x = 0, y = 0;
  bool operator==(const Spot&) const = default;
};

// Every run uses seed 1 and 0.05 s frames, so each replays frame for frame. Button places are the
// UI's (750 units wide) at 540 × 960 pixels.
class ScriptedGame : public GameProcess {
 public:
  // Script text, with a line per call; the calls chain.
  ScriptedGame& Line(const std::string& line) {
    script_ += line + "\n";
    return *this;
  }
  ScriptedGame& Wait(float seconds) { return Line("wait " + std::to_string(seconds)); }
  ScriptedGame& Tap(const char* where) { return Line(std::string("tap ") + where); }
  ScriptedGame& Tap(Spot where) {
    return Line("tap " + std::to_string(where.x) + " " + std::to_string(where.y));
  }
  ScriptedGame& Shot(const std::string& name) {
    return Line("screenshot " + File(name + ".png").string());
  }
  // `count` pictures `step` seconds apart, named name0, name1, ...
  ScriptedGame& Series(const std::string& name, int count, float step) {
    for (int i = 0; i < count; ++i) Wait(step).Shot(name + std::to_string(i));
    return *this;
  }

 protected:
  Outcome Play(const std::string& arguments = "") {
    const fs::path script = WriteScript(script_ + "quit\n");
    const Display display = HaveXvfb() ? Display::Xvfb : Display::Offscreen;
    return Run("--seed 1 --fixed-dt 0.05 --script " + script.string() + " " + arguments, display);
  }

  Png Picture(const std::string& name) const { return ReadPng(File(name + ".png")); }
  // The index of the first picture of a series that shows `what`, from `from` on.
  std::optional<int> First(const std::string& name, int count,
                           const std::function<bool(const Png&)>& what, int from = 0) const {
    for (int i = from; i < count; ++i)
      if (what(Picture(name + std::to_string(i)))) return i;
    return std::nullopt;
  }

  fs::path Store() const { return DataDir(); }  // the folder of progress.db

  std::string script_;
};

}  // namespace marivex
