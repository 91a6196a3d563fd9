#pragma once

#include <cstddef>

#include "platform/audio/audio_clip.h"

namespace marivex {

class AudioSystem;

// One voice: plays one clip at a time. Made by AudioSystem::CreateSource, which owns it.
class AudioSource {
 public:
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  std::size_t index() const { return index_; }  // position among the system's sources

  const AudioClipPtr& clip() const { return clip_; }
  // Changing the clip stops what the source was playing.
  void SetClip(AudioClipPtr clip);

  // Plays the clip from its beginning; a sound still playing on this source is cut off. Without a
  // clip nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }  // seconds into the clip
  int playCount() const { return playCount_; }

  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0 to 1, clamped
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

 private:
  friend class AudioSystem;
  AudioSource(AudioSystem& system, std::size_t index) : system_(&system), index_(index) {}
  void Advance(float seconds);

  AudioSystem* system_;
  std::size_t index_;
  AudioClipPtr clip_;
  bool playing_ = false;
  float time_ = 0;
  float volume_ = 1;
  bool loop_ = false;
  int playCount_ = 0;
};

}  // namespace marivex
