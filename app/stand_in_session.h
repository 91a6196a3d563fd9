#pragma once

// Stand-ins for the screens around the run, until the screens exist: the session that starts,
// revives and restarts runs on taps, and the hint texts the window shows over the run. All of
// this file goes when the screens arrive.

#include <cstdint>
#include <optional>
#include <string>

#include "app/my_game.h"
#include "platform/audio/audio_system.h"
#include "platform/gfx/resource_loader.h"
#include "run/autopilot.h"
#include "run/run_director.h"
#include "run/run_host.h"

namespace marivex {

// The game around the run until the screens exist: a tap or click starts the run (and moves
// the tutorial on); on game over a click revives while lives are left, else pays and restarts.
class Session {
 public:
  Session(MyGame& game, AudioSystem& audio, std::uint64_t seed);

  RunHost& host() { return host_; }
  RunDirector& director() { return director_; }

  // A frame of play: the taps of this frame's pointer, then the game.
  void Frame(float seconds);
  // Plays on its own, as the benchmark and a headless run without a script do.
  void Autoplay();

 private:
  Autopilot& Pilot();
  void OnTap();

  RunHost host_;
  RunDirector director_;
  std::uint64_t seed_;
  std::optional<Autopilot> pilot_;
  int pilotWorld_ = 0;
  float gameOverSince_ = -1;
  int autoRevives_ = 0;
};

// "Lives " and a filled circle per life.
std::string LivesText(int lives);
// The hint shown in a phase of the stand-in session, or null for none.
const char* HintFor(RunDirector::Phase phase, bool canRevive);

}  // namespace marivex
