/*
 * Builds a mono 16-bit PCM sound in memory, then writes it to disk in one call. The helpers append
 * numbers low byte first, so the order of the calls in WriteWaveFile is the file layout. The
 * header sizes follow from the sample count before any sample is converted.
 */
#include "tools/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/core/log.h"

namespace marivex::tools {
namespace {

void PutU16(std::vector<char>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>((value >> 8) & 0xff));
}

void PutU32(std::vector<char>& bytes, std::uint32_t value) {
  PutU16(bytes, static_cast<std::uint16_t>(value & 0xffff));
  PutU16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void PutTag(std::vector<char>& bytes, const char* tag) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int sampleRate) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBitsPerSample = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

  std::vector<char> bytes;
  bytes.reserve(44 + dataSize);
  PutTag(bytes, "RIFF");
  // Leaves out the RIFF tag and this field, 8 of the 44 header bytes: 4 samples give a dataSize of
  // 8 and 44 here.
  PutU32(bytes, 36 + dataSize);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);  // integer PCM
  PutU16(bytes, kChannels);
  PutU32(bytes, static_cast<std::uint32_t>(sampleRate));
  PutU32(bytes, static_cast<std::uint32_t>(sampleRate) * kBlockAlign);
  PutU16(bytes, kBlockAlign);
  PutU16(bytes, kBitsPerSample);
  PutTag(bytes, "data");
  PutU32(bytes, dataSize);
  for (float sample : samples) {
    // Clamping first holds a sample of 1.5 to 32767, so the 16-bit cast cannot wrap it; 0.5 gives
    // 16383.5, rounded to 16384.
    const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
    PutU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed, so one test covers both steps.
  if (!file) {
    log::Error("cannot write sound " + path);
    return false;
  }
  return true;
}

}  // namespace marivex::tools
