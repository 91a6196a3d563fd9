#pragma once

#include <vector>

namespace marivex {

// Frame times of a benchmark, in milliseconds, and the figures it reports of them.
class FrameTimes {
 public:
  void Reserve(std::size_t frames) { samples_.reserve(frames); }
  void Add(double milliseconds) { samples_.push_back(milliseconds); }
  std::size_t count() const { return samples_.size(); }

  // The value below which `fraction` (0 to 1) of the frames fall, by the nearest-rank rule; 0
  // when there are no frames.
  double Percentile(double fraction) const;
  double Median() const { return Percentile(0.5); }

 private:
  std::vector<double> samples_;
};

}  // namespace marivex
