#pragma once

// Latency samples of one operation and the figures printed from them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace marivex::bench {

struct Latencies {
  std::vector<double> ms;  // one sample per request, milliseconds

  // The sample at quantile q (0..1) by the nearest-rank rule, 0 for no samples.
  double Quantile(double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
    return ms[std::clamp<std::size_t>(rank, 1, ms.size()) - 1];
  }
  void Append(const Latencies& other) { ms.insert(ms.end(), other.ms.begin(), other.ms.end()); }
};

}  // namespace marivex::bench
