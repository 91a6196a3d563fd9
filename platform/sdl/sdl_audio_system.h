#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_system.h"

namespace marivex {

// Real sound through SDL_mixer: each audio source plays on the mixer channel of its index. A
// clip's samples are converted to the device's format once, the first time the clip plays.
// When no sound device opens, that is logged once and the game runs silent; the state of the
// sources still advances as it would with sound.
class SdlAudioSystem : public AudioSystem {
 public:
  // Opening a device can take a tenth of a second (a sound server answering, or every driver
  // tried in turn when there is none), so a game may open it after its first frame is shown.
  enum class Opening { Now, Later };

  explicit SdlAudioSystem(Opening opening = Opening::Now);
  ~SdlAudioSystem() override;

  // Opens the device, once: later calls do nothing. Looping sounds started before it sound from
  // then on; short ones started before it are not heard.
  void Open();
  bool isOpen() const { return open_; }
  // Clips converted for the mixer so far.
  int conversions() const { return conversions_; }
  std::size_t cachedClips() const { return chunks_.size(); }
  // Frees the mixer copies of clips that no one holds any more.
  void SweepGone();
  // Whether the mixer channel of a source is sounding now.
  bool IsChannelPlaying(std::size_t sourceIndex) const;

 protected:
  void OnPlay(AudioSource& source) override;
  void OnStop(AudioSource& source) override;
  void OnSourceVolume(AudioSource& source) override;
  void OnGlobalVolume() override;

 private:
  struct CachedClip {
    std::weak_ptr<const AudioClip> owner;
    std::vector<std::uint8_t> samples;  // in the device's format; the chunk points into these
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  bool Convert(const AudioClip& clip, CachedClip& cached) const;
  void EnsureChannel(std::size_t index);
  void ApplyVolume(const AudioSource& source);
  void Release(CachedClip& cached);

  bool tried_ = false;
  bool open_ = false;
  int frequency_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;       // speakers
  int mixerChannels_ = 0;  // voices allocated
  int conversions_ = 0;
  std::unordered_map<const AudioClip*, CachedClip> chunks_;
};

}  // namespace marivex
