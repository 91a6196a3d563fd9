#pragma once

#include <chrono>
#include <cstdint>

#include "platform/core/frame_timing.h"

namespace marivex {

using BenchClock = std::chrono::steady_clock;

double MillisecondsSince(BenchClock::time_point start);
// `value` to `decimals` places, for figures meant to be read.
double Rounded(double value, int decimals = 3);
// Milliseconds since the kernel started this process (the start of "first frame within N ms"),
// to the clock tick; since the program was loaded where /proc cannot tell.
double MillisecondsSinceProcessStart();
// The most memory the process has held, in MiB.
double PeakResidentMiB();

// What `--bench-frames` measures of the window's frames.
// The frames are those of a run in progress on the playing face; the start-up figures are taken
// on the way there and on the restart after it.
struct BenchFigures {
  int rendered = 0;   // every frame, the loading and home faces and the restart too
  FrameTimes frames;  // the first one, which uploads everything, is timed on its own
  FrameTimes clearFrames;
  int maxDrawCalls = 0;
  std::int64_t maxTriangles = 0;
  double firstFrameMs = 0;
  double homeReadyMs = -1;      // since process start; below 0: never reached
  double restartToHomeMs = -1;  // from the loading screen of a restart; below 0: never reached
};

// One JSON line of the figures on stdout.
void PrintBench(const BenchFigures& bench);

}  // namespace marivex
