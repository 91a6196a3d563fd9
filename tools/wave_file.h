#pragma once

#include <string>
#include <vector>

namespace marivex::tools {

// Writes mono 16-bit PCM RIFF/WAVE. Samples run from -1 to 1 and are clamped; false (and an error
// line) when the file cannot be written.
bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace marivex::tools
