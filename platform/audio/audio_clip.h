#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marivex {

// A sound: its resource name, its length and, where the loader keeps them, its samples (mono,
// signed 16 bit).
struct AudioClip {
  std::string name;
  float lengthSeconds = 0;
  int sampleRate = 0;  // samples per second, 0 when there are no samples
  std::vector<std::int16_t> samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace marivex
