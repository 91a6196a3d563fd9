#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace marivex {

class AudioSource;
class AudioSystem;
class ResourceLoader;

// The short sounds of the game. The member name is the clip's resource name under "Sounds/".
enum class SoundType : int32_t {
  Combo1 = 1,
  Combo2 = 2,
  Combo3 = 3,
  Combo4 = 4,
  Combo5 = 5,
  Combo6 = 6,
  Combo7 = 7,
  Combo20 = 20,
  Miss = 21,
  GetReward = 22,
  GetBestScore = 23,
  GetMilestone = 24,
  Ram = 25,
};

// "Ram" for SoundType::Ram; the empty text for a value that names no member.
std::string_view SoundTypeName(SoundType type);

// Plays the game's sounds, rotating over its own audio sources so that sounds may overlap: a new
// sound cuts off only the oldest one. Lives for the whole process.
class GameSound {
 public:
  static constexpr const char* kSoundFolder = "Sounds/";

  // Creates `sourceCount` sources on `audio` (at least one).
  GameSound(AudioSystem& audio, ResourceLoader& loader, int sourceCount);
  ~GameSound();
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  static GameSound* instance() { return m_instance; }

  // Plays the sound of `type` on the next source. Without a sound player nothing happens.
  static void Play(SoundType type);
  // The clip "Sounds/" + path (null when missing, or without a sound player).
  static AudioClipPtr LoadMusic(std::string_view path);

  std::vector<AudioSource*> audioSource;
  static int totalAudios;  // number of sources
  static int curAudioId;   // index of the source that plays next

 private:
  static constexpr std::size_t kTypeSlots = static_cast<std::size_t>(SoundType::Ram) + 1;

  AudioClipPtr ClipOf(SoundType type);
  AudioClipPtr LoadCached(std::string_view path);

  static GameSound* m_instance;

  ResourceLoader& loader_;
  // Clips already loaded, so a sound played again costs no lookup text and no allocation.
  std::array<AudioClipPtr, kTypeSlots> typeClips_{};
  std::array<bool, kTypeSlots> typeLoaded_{};
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

// The sound switch of the settings, over GameSound.
class SoundManager {
 public:
  explicit SoundManager(AudioSystem& audio) : audio_(audio) {}

  void playSound(SoundType type) { GameSound::Play(type); }
  // Sound on sets the global volume to 1, off to 0.
  void setEnabled(bool enabledSound);
  bool getEnabled() const { return true; }
  void playButtonDefault() {}
  void update(float /*timeStepSeconds*/) {}

 private:
  AudioSystem& audio_;
};

}  // namespace marivex
