#pragma once

// What the benchmark programs share: the count of heap allocations over frames of a settled run,
// printed as one JSON line before the timings, and the timings themselves.

#include <cstdio>
#include <functional>

#include <benchmark/benchmark.h>

#include "support/counted_new.h"

namespace marivex::bench {

// Not a timing: counts the allocations of `frames` calls of `frame`.
inline void ReportAllocationsPerFrame(int frames, const std::function<void()>& frame) {
  const long before = testing_support::AllocationCount();
  for (int i = 0; i < frames; ++i) frame();
  const long allocations = testing_support::AllocationCount() - before;
  std::printf("{\"frames\": %d, \"allocations\": %ld, \"allocations_per_frame\": %.3f}\n", frames,
              allocations, static_cast<double>(allocations) / frames);
}

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace marivex::bench
