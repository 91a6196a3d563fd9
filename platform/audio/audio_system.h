#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"

namespace marivex {

// The sound output: a global volume and a number of sources. This class keeps the state (which
// clip each source plays and for how long); an output that makes real sound derives from it and
// follows the hooks.
class AudioSystem {
 public:
  AudioSystem() = default;
  virtual ~AudioSystem() = default;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // A new source; its address stays valid as long as the system.
  AudioSource& CreateSource();
  std::size_t sourceCount() const { return sources_.size(); }
  AudioSource& source(std::size_t index) { return *sources_.at(index); }
  const AudioSource& source(std::size_t index) const { return *sources_.at(index); }

  float globalVolume() const { return globalVolume_; }
  void SetGlobalVolume(float volume);  // 0 to 1, clamped

  // Moves playing sources on by `seconds` (unscaled time: sound does not slow with the game); a
  // source that reaches the end of a non-looping clip stops.
  void Advance(float seconds);

 protected:
  // Hooks for an output that makes real sound. They run after the state has changed.
  virtual void OnPlay(AudioSource&) {}
  virtual void OnStop(AudioSource&) {}
  virtual void OnSourceVolume(AudioSource&) {}
  virtual void OnGlobalVolume() {}

 private:
  friend class AudioSource;
  std::vector<std::unique_ptr<AudioSource>> sources_;
  float globalVolume_ = 1;
};

}  // namespace marivex
