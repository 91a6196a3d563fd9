/*
 * Answers percentile queries from a sorted copy, so the samples keep their recorded order.
 */
#include "platform/core/frame_timing.h"

#include <algorithm>
#include <cmath>

namespace marivex {

double FrameTimes::Percentile(double fraction) const {
  if (samples_.empty()) return 0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  const auto rank =
      static_cast<std::size_t>(std::ceil(clamped * static_cast<double>(sorted.size())));
  // Ten samples at 0.95 give rank 10, index 9; fraction 0 is raised to rank 1.
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace marivex
