#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/input/input_script.h"
#include "platform/input/pointer_feed.h"

namespace marivex {

// Routes a script's actions into the same pointer as real events; keys and pictures wait for
// the window to act on them.
class ScriptBridge : public ScriptActions {
 public:
  explicit ScriptBridge(PointerFeed& feed) : feed_(&feed) {}

  void PointerDown(float x, float y) override { feed_->Down(x, y); }
  void PointerMove(float x, float y) override { feed_->Move(x, y); }
  void PointerUp(float x, float y) override { feed_->Up(x, y); }
  void Key(HostKey key) override { keys.push_back(key); }
  void Type(const std::string& text) override { typed.push_back(text); }
  void Screenshot(const std::string& path) override { screenshots.push_back(path); }
  void Autoplay(bool on) override { autoplay = on; }
  void Quit() override { quit = true; }

  std::vector<HostKey> keys;
  std::vector<std::string> typed;  // for the UI's focused text field
  std::vector<std::string> screenshots;
  bool autoplay = false;  // the game's pilot has the controls
  bool quit = false;

 private:
  PointerFeed* feed_;
};

// The script of `file`, or nothing when none is named; an unreadable or broken script is
// reported on stderr and sets `status` to 2.
std::optional<ScriptRunner> LoadScript(const std::string& file, int& status);

}  // namespace marivex
