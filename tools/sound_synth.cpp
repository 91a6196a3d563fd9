/*
 * Builds a sound by summing voices, sample by sample, into one buffer whose length is fixed at
 * construction. Each voice turns its start and end into a clamped sample range and adds to what is
 * there, so voices may overlap. AddRoom echoes only what the buffer holds when it is called, so it
 * belongs after the voices. Finish comes last, since it rewrites the buffer in place with the
 * final level and fades.
 */
#include "tools/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace marivex::tools {
namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kEndFade = 0.03f;     // seconds a note fades out at its end
constexpr float kVibratoRate = 5.5f;  // hertz

// Goes from 0 to 1 with a flat slope at both ends, so a fade starts and stops without a click.
float RaisedCosine(float t) {
  return 0.5f - 0.5f * std::cos(3.14159265f * std::clamp(t, 0.f, 1.f));
}

// Rises over `attack` seconds, stays at 1, falls over the last `release` seconds of `length`.
float AttackRelease(float time, float length, float attack, float release) {
  float level = 1;
  if (attack > 0 && time < attack) level = RaisedCosine(time / attack);
  const float remaining = length - time;
  // Multiplying lets the two ramps overlap in a note shorter than attack plus release. A zero
  // attack or release skips its ramp and the division by it.
  if (release > 0 && remaining < release) level *= RaisedCosine(remaining / release);
  return level;
}

}  // namespace

// Higher partials die sooner: the first falls to 1/e in 1/4 s, the last in 1/24 s.
std::vector<Partial> BellPartials() {
  return {{1.0f, 1.0f, 4.0f},
          {2.0f, 0.45f, 7.0f},
          {3.01f, 0.22f, 11.0f},
          {4.17f, 0.12f, 16.0f},
          {5.43f, 0.07f, 24.0f}};
}

std::vector<Partial> MalletPartials() {
  return {{1.0f, 1.0f, 7.0f}, {3.93f, 0.25f, 22.0f}, {9.2f, 0.06f, 45.0f}};
}

// The + 1 gives seed 0 a non-zero state; xorshift would stay stuck at zero.
SoundSynth::SoundSynth(float lengthSeconds, std::uint64_t seed)
    : samples_(static_cast<std::size_t>(std::lround(lengthSeconds * kSampleRate)), 0.0f),
      noiseState_(seed * 0x9E3779B97F4A7C15ull + 1) {}

// Times before 0 map to the first sample and times past the end to the buffer size, so a voice
// that runs too long is cut instead of writing out of bounds.
std::size_t SoundSynth::ToSample(float seconds) const {
  return std::min(samples_.size(),
                  static_cast<std::size_t>(std::max(0L, std::lround(seconds * kSampleRate))));
}

float SoundSynth::NextNoise() {
  // xorshift64*: the same noise on every machine.
  noiseState_ ^= noiseState_ >> 12;
  noiseState_ ^= noiseState_ << 25;
  noiseState_ ^= noiseState_ >> 27;
  const std::uint64_t value = noiseState_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits, which a float holds exactly, are scaled to the range -1 up to but not
  // including 1.
  return static_cast<float>(value >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

void SoundSynth::AddStrike(float start, float frequency, float length, float gain,
                           const std::vector<Partial>& partials, float attack) {
  const std::size_t first = ToSample(start);
  const std::size_t last = ToSample(start + length);
  for (std::size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSampleRate;
    float value = 0;
    for (const Partial& partial : partials) {
      const float f = frequency * partial.ratio;
      // Partials from 19845 Hz up are dropped, as those above half the sample rate (22050 Hz)
      // would fold back as false lower tones. The list need not be sorted, hence `continue`.
      if (f >= 0.45f * kSampleRate) continue;
      value += partial.gain * std::exp(-partial.decay * t) * std::sin(kTwoPi * f * t);
    }
    samples_[i] += gain * value * AttackRelease(t, length, attack, kEndFade);
  }
}

void SoundSynth::AddGlide(float start, float length, float fromFrequency, float toFrequency,
                          float gain, int harmonics, float attack, float release,
                          float vibratoDepth) {
  const std::size_t first = ToSample(start);
  const std::size_t last = ToSample(start + length);
  const float ratio = toFrequency / fromFrequency;
  double phase = 0;  // cycles
  for (std::size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSampleRate;
    const float vibrato = 1.0f + vibratoDepth * std::sin(kTwoPi * kVibratoRate * t);
    // Equal times cover equal musical intervals: a glide from 170 to 58 Hz passes about 99 Hz
    // halfway, not 114.
    const float frequency = fromFrequency * std::pow(ratio, t / length) * vibrato;
    // Phase is summed step by step because sin(2 pi f t) with a changing f would give the wrong
    // pitch.
    phase += frequency / kSampleRate;
    float value = 0;
    for (int n = 1; n <= 2 * harmonics - 1; n += 2) {
      if (frequency * static_cast<float>(n) >= 0.45f * kSampleRate) break;
      // Dropping whole cycles keeps float precision and changes nothing, since `n` is whole.
      value +=
          std::sin(kTwoPi * static_cast<float>(n) * static_cast<float>(phase - std::floor(phase))) /
          static_cast<float>(n * n);
    }
    samples_[i] += gain * value * AttackRelease(t, length, attack, release);
  }
}

void SoundSynth::AddBrass(float start, float length, float frequency, float gain,
                          float vibratoDepth) {
  constexpr int kHarmonics = 10;
  constexpr float kSwell = 0.04f;  // seconds the brightness takes to open
  const std::size_t first = ToSample(start);
  const std::size_t last = ToSample(start + length);
  double phase = 0;  // cycles
  for (std::size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSampleRate;
    // Vibrato waits a little, as a player's would.
    const float vibrato = 1.0f + vibratoDepth * std::clamp((t - 0.15f) * 4.0f, 0.0f, 1.0f) *
                                     std::sin(kTwoPi * kVibratoRate * t);
    phase += frequency * vibrato / kSampleRate;
    const float cycle = static_cast<float>(phase - std::floor(phase));
    // Starts at 0.35, peaks near 0.95 at about 0.04 s, then sinks back towards 0.35.
    const float brightness = 0.35f + 0.65f * RaisedCosine(t / kSwell) * std::exp(-2.0f * t);
    float value = 0;
    for (int n = 1; n <= kHarmonics; ++n) {
      if (frequency * static_cast<float>(n) >= 0.45f * kSampleRate) break;
      // The fundamental stays at 1 while brightness shapes the rest: the third harmonic is about
      // 0.04 at brightness 0.35 and 0.30 at 0.95.
      const float level = std::pow(brightness, static_cast<float>(n - 1)) / static_cast<float>(n);
      value += level * std::sin(kTwoPi * static_cast<float>(n) * cycle);
    }
    samples_[i] += gain * value * AttackRelease(t, length, 0.012f, 0.08f);
  }
}

void SoundSynth::AddNoise(float start, float length, float gain, float cutoff, float decay) {
  const std::size_t first = ToSample(start);
  const std::size_t last = ToSample(start + length);
  const float smoothing = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
  float filtered = 0;
  for (std::size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSampleRate;
    // Each sample draws from the shared generator, so the order of AddNoise calls affects the
    // result.
    filtered += smoothing * (NextNoise() - filtered);
    samples_[i] += gain * filtered * std::exp(-decay * t) * AttackRelease(t, length, 0.001f, 0.01f);
  }
}

void SoundSynth::AddRoom(float mix, float decaySeconds) {
  // Mutually prime delays (samples) keep the echoes from ringing at one pitch.
  const std::size_t delays[] = {1116, 1277, 1422, 1557};
  // All four delay lines read this untouched copy, so none echoes another's output.
  const std::vector<float> dry = samples_;
  std::vector<float> wet(samples_.size(), 0.0f);
  for (std::size_t delay : delays) {
    const float seconds = static_cast<float>(delay) / kSampleRate;
    // Gain per trip that brings echoes down to a thousandth after `decaySeconds`, before damping:
    // a delay of 1116 samples and 0.5 s give about 0.71.
    const float feedback = std::pow(0.001f, seconds / decaySeconds);
    std::vector<float> line(samples_.size(), 0.0f);
    float damped = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const float echo = i >= delay ? line[i - delay] : 0.0f;
      damped += 0.4f * (echo - damped);  // high frequencies fade faster
      line[i] = dry[i] + feedback * damped;
      // Only the echo goes into `wet`, a quarter from each line, so `mix` leaves the dry sound's
      // level alone. Echoes past the buffer's end are lost.
      wet[i] += (line[i] - dry[i]) * 0.25f;
    }
  }
  for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] = dry[i] + mix * wet[i];
}

std::vector<float> SoundSynth::Finish(float peak) {
  if (samples_.empty()) return samples_;
  double sum = 0;
  for (float s : samples_) sum += s;
  // The mean is taken before the fades, so that subtracting it cannot lift the faded ends off
  // zero.
  const auto offset = static_cast<float>(sum / static_cast<double>(samples_.size()));
  const float length = static_cast<float>(samples_.size()) / kSampleRate;
  float largest = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    samples_[i] = (samples_[i] - offset) * AttackRelease(t, length, 0.003f, 0.02f);
    largest = std::max(largest, std::fabs(samples_[i]));
  }
  // A silent sound stays silent instead of dividing by zero; a quiet one is scaled up to `peak`.
  if (largest > 0) {
    for (float& s : samples_) s *= peak / largest;
  }
  return samples_;
}

}  // namespace marivex::tools
