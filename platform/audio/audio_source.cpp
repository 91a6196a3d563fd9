/*
 * Switches one voice between stopped and playing, notifying its system after each change. A clip
 * that runs out ends through Stop, so it reaches the same hook as an explicit stop.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace marivex {

namespace {

float ClampVolume(float volume) {
  // NaN fails both of clamp's comparisons and would pass through.
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  // Runs before the swap so OnStop still sees the old clip.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (clip_ == nullptr) return;
  // Whatever was still sounding on this voice is cut off; the clip starts over.
  playing_ = true;
  time_ = 0;
  ++playCount_;
  system_->OnPlay(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  time_ = 0;
  system_->OnStop(*this);
}

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  system_->OnSourceVolume(*this);
}

void AudioSource::Advance(float seconds) {
  if (!playing_ || seconds <= 0.0f) return;
  time_ += seconds;
  const float length = clip_->lengthSeconds;
  if (time_ < length) return;
  if (loop_ && length > 0.0f) {
    // Keeps the overshoot: 5.5 seconds into a 2-second clip becomes 1.5.
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

}  // namespace marivex
