/*
 * Reads a WAV file through libsndfile into a clip of 16-bit mono samples. ReadWaveClip checks the
 * format and channel count, reads all frames at once and averages stereo pairs. Each refusal
 * returns null with a reason, before any clip is created.
 */
#include <sndfile.h>

#include "platform/files/resource_files.h"

namespace marivex {
namespace {

// Owns an open sound file.
struct SoundFile {
  SNDFILE* handle = nullptr;
  ~SoundFile() {
    if (handle) sf_close(handle);
  }
};

}  // namespace

std::shared_ptr<AudioClip> ReadWaveClip(const std::filesystem::path& file, std::string name,
                                        std::string& error) {
  // libsndfile expects the format field to be zero when a file is opened for reading.
  SF_INFO info{};
  SoundFile sound{sf_open(file.string().c_str(), SFM_READ, &info)};
  if (!sound.handle) {
    error = std::string("not a sound: ") + sf_strerror(nullptr);
    return nullptr;
  }
  if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) {
    error = "not a WAV file";
    return nullptr;
  }
  if (info.channels != 1 && info.channels != 2) {
    error = "has " + std::to_string(info.channels) + " channels; 1 or 2 are read";
    return nullptr;
  }
  // A frame holds one sample per channel, so 100 stereo frames need 200 shorts.
  std::vector<short> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t frames = sf_readf_short(sound.handle, interleaved.data(), info.frames);
  if (frames != info.frames) {
    error = "ends before its last sample";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = info.samplerate;
  clip->lengthSeconds = static_cast<float>(frames) / static_cast<float>(info.samplerate);
  clip->samples.resize(static_cast<std::size_t>(frames));
  for (std::size_t frame = 0; frame < clip->samples.size(); ++frame) {
    if (info.channels == 1) {
      clip->samples[frame] = interleaved[frame];
    } else {
      // The sum needs an int, as two samples can exceed 16 bits: 30000 and 20000 make 50000, and
      // halving gives 25000, which fits again.
      const int sum = interleaved[2 * frame] + interleaved[2 * frame + 1];
      clip->samples[frame] = static_cast<std::int16_t>(sum / 2);
    }
  }
  return clip;
}

}  // namespace marivex
