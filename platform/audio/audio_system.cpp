/*
 * Creates and owns the voices, and passes elapsed time to them in creation order.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace marivex {

AudioSource& AudioSystem::CreateSource() {
  // The size is read before the push, so the first source gets index 0.
  sources_.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this, sources_.size())));
  return *sources_.back();
}

void AudioSystem::SetGlobalVolume(float volume) {
  globalVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  OnGlobalVolume();
}

void AudioSystem::Advance(float seconds) {
  for (const std::unique_ptr<AudioSource>& source : sources_) source->Advance(seconds);
}

}  // namespace marivex
