/*
 * Supplies the benchmark's clock readings and memory peak, and prints all figures as one JSON line
 * on standard output. The age of the process comes from Linux's own record of its start; where
 * that cannot be read, the time since the program was loaded stands in.
 */
#include "app/bench_timing.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace marivex {
namespace {

// Taken while the program is loaded, before main.
const BenchClock::time_point kLoaded = BenchClock::now();

// A figure never reached (below 0) is printed as null.
nlohmann::ordered_json MillisecondsOrNull(double ms) {
  // A default-constructed JSON value is null.
  return ms < 0.0 ? nlohmann::ordered_json() : nlohmann::ordered_json(Rounded(ms, 1));
}

}  // namespace

double MillisecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

double Rounded(double value, int decimals) {
  // For 16.667 and one decimal, the scale is 10: 166.67 rounds to 167 and gives 16.7.
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The process name stands in parentheses and may itself contain spaces or a closing one, so the
  // fields are counted from the last.
  const std::size_t afterName = text.rfind(')');
  timespec now{};
  if (afterName == std::string::npos || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return MillisecondsSince(kLoaded);
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  // The text now begins at field 3. Reading fields 3 to 21 leaves field 22, the start time in
  // clock ticks since boot, as the next one.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return MillisecondsSince(kLoaded);
  // At 100 ticks per second, 250 ticks are 2500 ms. The start counts from boot, hence
  // CLOCK_BOOTTIME for now.
  const double startMs = 1000.0 * static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6;
  // Ticks are coarse, so the result is held to at least the time since loading.
  return std::max(nowMs - startMs, MillisecondsSince(kLoaded));
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void PrintBench(const BenchFigures& bench) {
  // The ordered type prints the keys in the order they are added here.
  nlohmann::ordered_json figures;
  figures["frames"] = bench.frames.count();  // timed: a run in progress
  figures["all_frames"] = bench.rendered;
  figures["median_ms"] = Rounded(bench.frames.Median());
  figures["p99_ms"] = Rounded(bench.frames.Percentile(0.99));
  figures["clear_median_ms"] = Rounded(bench.clearFrames.Median());
  figures["draw_calls"] = bench.maxDrawCalls;
  figures["triangles"] = bench.maxTriangles;
  figures["first_frame_ms"] = Rounded(bench.firstFrameMs, 1);
  figures["home_ready_ms"] = MillisecondsOrNull(bench.homeReadyMs);
  figures["restart_to_home_ms"] = MillisecondsOrNull(bench.restartToHomeMs);
  figures["peak_rss_mib"] = Rounded(PeakResidentMiB(), 1);
  std::cout << figures.dump() << "\n";
}

}  // namespace marivex
