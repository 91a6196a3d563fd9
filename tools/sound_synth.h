#pragma once

#include <cstdint>
#include <vector>

namespace marivex::tools {

constexpr int kSampleRate = 44100;  // samples per second

// One sine partial of a struck or blown tone: its frequency as a multiple of the note's, its
// level relative to the first partial and how fast it dies away (1/seconds, exponential).
struct Partial {
  float ratio = 1;
  float gain = 1;
  float decay = 4;
};

// Partials of a small glass bell: bright at the strike, mellow in the tail.
std::vector<Partial> BellPartials();
// Partials of a soft marimba-like bar.
std::vector<Partial> MalletPartials();

// A mono sound built by adding voices into a buffer of fixed length. Times are seconds from the
// start of the sound, frequencies hertz, gains linear.
class SoundSynth {
 public:
  explicit SoundSynth(float lengthSeconds, std::uint64_t seed = 1);

  // A struck tone: each partial starts after `attack` seconds of raised-cosine rise and then
  // decays; the whole note is faded out over its last 30 ms so nothing is cut mid-wave.
  void AddStrike(float start, float frequency, float length, float gain,
                 const std::vector<Partial>& partials, float attack = 0.002f);
  // A tone whose pitch glides exponentially from `fromFrequency` to `toFrequency`, with `harmonics`
  // odd harmonics falling off as 1/n^2 (1 gives a pure sine), a linear attack and release and
  // `vibratoDepth` (fraction of the frequency) at 5.5 Hz.
  void AddGlide(float start, float length, float fromFrequency, float toFrequency, float gain,
                int harmonics, float attack, float release, float vibratoDepth = 0);
  // A brass-like note: harmonics 1..10 whose brightness swells in over the attack and settles.
  void AddBrass(float start, float length, float frequency, float gain, float vibratoDepth = 0);
  // A burst of noise through a one-pole low-pass at `cutoff` hertz, decaying at `decay` 1/s.
  void AddNoise(float start, float length, float gain, float cutoff, float decay);
  // A short room: a few damped feedback delays mixed in at `mix`.
  void AddRoom(float mix, float decaySeconds);

  // Removes any offset, fades the first 3 ms in and the last 20 ms out and scales the sound so its
  // largest sample is `peak` (below 1, so nothing clips). Returns the samples.
  std::vector<float> Finish(float peak);

 private:
  float NextNoise();
  std::size_t ToSample(float seconds) const;

  std::vector<float> samples_;
  std::uint64_t noiseState_;
};

}  // namespace marivex::tools
