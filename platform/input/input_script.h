#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/pointer_feed.h"

namespace marivex {

// One line of an input script. Coordinates are window pixels, times seconds.
struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Type, Screenshot, Autoplay, Quit };
  Kind kind = Kind::Wait;
  int line = 0;  // where it stands in the file, from 1
  float seconds = 0;
  glm::vec2 from{0.0f};
  glm::vec2 to{0.0f};
  HostKey key = HostKey::Escape;
  std::string path;  // screenshot file
  std::string text;  // typed text, UTF-8
  bool on = false;   // autoplay
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." for the first bad line; empty when the script is sound
  bool ok() const { return error.empty(); }
};

// Reads a script, one command a line:
//   wait SECONDS | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 SECONDS |
//   key F11|F12|Escape | type TEXT | screenshot PATH | autoplay on|off | quit
// Blank lines and text after "#" are skipped. `type` hands the rest of its line (UTF-8, trimmed)
// to the text field that has the focus, as typed text the keyboard commits.
ScriptParse ParseInputScript(std::string_view text);
ScriptParse LoadInputScript(const std::filesystem::path& file);

// What a running script does to the game; the host routes these to the same places as real input.
class ScriptActions {
 public:
  virtual void PointerDown(float x, float y) = 0;
  virtual void PointerMove(float x, float y) = 0;
  virtual void PointerUp(float x, float y) = 0;
  virtual void Key(HostKey key) = 0;
  // Text typed into the focused text field.
  virtual void Type(const std::string& text) = 0;
  // Write a picture of this frame, once it is drawn.
  virtual void Screenshot(const std::string& path) = 0;
  // Hands the controls to the game's own player (on) or takes them back (off).
  virtual void Autoplay(bool on) = 0;
  virtual void Quit() = 0;

 protected:
  ~ScriptActions() = default;
};

// Plays a script against the frame clock. Step runs at the start of every frame: everything due
// by then happens, a drag moves on one frame; `frameSeconds` is the time this frame will cover.
// A tap goes down in one frame and up in the next, as a finger would.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

  void Step(float frameSeconds, ScriptActions& actions);
  // Every command has run (a script that never says "quit" leaves the game running).
  bool finished() const;
  double time() const { return now_; }  // seconds of frames stepped so far

 private:
  bool FinishGesture(ScriptActions& actions);
  void Run(const ScriptCommand& command, ScriptActions& actions);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  double now_ = 0;      // seconds since the script started, at the start of this frame
  double readyAt_ = 0;  // when the next command may run
  const ScriptCommand* drag_ = nullptr;
  double dragStart_ = 0;
  bool tapUpPending_ = false;
  glm::vec2 tapAt_{0.0f};
  bool quit_ = false;
};

}  // namespace marivex
