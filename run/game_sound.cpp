/*
 * Plays short sounds through a ring of audio sources and remembers the clips it has loaded. Play
 * turns a type into a clip through a table indexed by type, which falls back on a cache keyed by
 * path; LoadMusic uses that same path cache directly. The static functions work on the current
 * instance, so a GameSound must exist before they have an effect.
 */
#include "run/game_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/gfx/resource_loader.h"

namespace marivex {

std::string_view SoundTypeName(SoundType type) {
  // There is no default case, so a compiler can warn when a new member lacks a name here.
  switch (type) {
    case SoundType::Combo1:
      return "Combo1";
    case SoundType::Combo2:
      return "Combo2";
    case SoundType::Combo3:
      return "Combo3";
    case SoundType::Combo4:
      return "Combo4";
    case SoundType::Combo5:
      return "Combo5";
    case SoundType::Combo6:
      return "Combo6";
    case SoundType::Combo7:
      return "Combo7";
    case SoundType::Combo20:
      return "Combo20";
    case SoundType::Miss:
      return "Miss";
    case SoundType::GetReward:
      return "GetReward";
    case SoundType::GetBestScore:
      return "GetBestScore";
    case SoundType::GetMilestone:
      return "GetMilestone";
    case SoundType::Ram:
      return "Ram";
  }
  return {};
}

GameSound* GameSound::m_instance = nullptr;
int GameSound::totalAudios = 0;
int GameSound::curAudioId = 0;

GameSound::GameSound(AudioSystem& audio, ResourceLoader& loader, int sourceCount)
    : loader_(loader) {
  if (sourceCount < 1) {
    log::Error("GameSound needs at least one audio source, got " + std::to_string(sourceCount));
    sourceCount = 1;
  }
  audioSource.reserve(static_cast<std::size_t>(sourceCount));
  for (int i = 0; i < sourceCount; ++i) audioSource.push_back(&audio.CreateSource());
  totalAudios = sourceCount;
  curAudioId = 0;
  m_instance = this;
}

GameSound::~GameSound() {
  if (m_instance != this) return;
  m_instance = nullptr;
  totalAudios = 0;
  curAudioId = 0;
}

void GameSound::Play(SoundType type) {
  GameSound* self = m_instance;
  if (self == nullptr || self->audioSource.empty()) return;
  // The index is a public static, so a value out of range is brought back to the first source
  // before it is used.
  if (curAudioId < 0 || curAudioId >= totalAudios) curAudioId = 0;
  AudioSource& source = *self->audioSource[static_cast<std::size_t>(curAudioId)];
  source.SetClip(self->ClipOf(type));
  source.Play();
  // With three sources the order is 0, 1, 2, 0. The constructor's minimum of one source keeps the
  // divisor above zero.
  curAudioId = (curAudioId + 1) % totalAudios;
}

AudioClipPtr GameSound::LoadMusic(std::string_view path) {
  if (m_instance == nullptr) return nullptr;
  return m_instance->LoadCached(path);
}

AudioClipPtr GameSound::ClipOf(SoundType type) {
  const auto slot = static_cast<std::size_t>(type);
  // A negative type turns into a huge slot number, so this one test catches both ends.
  if (slot >= kTypeSlots) {
    log::Error("No sound for sound type " + std::to_string(static_cast<int>(type)));
    return nullptr;
  }
  // The loaded flag is separate from the clip so that a null result is remembered too, and an
  // unnamed type such as 8 logs its error once.
  if (!typeLoaded_[slot]) {
    const std::string_view name = SoundTypeName(type);
    if (name.empty()) log::Error("No sound for sound type " + std::to_string(slot));
    typeClips_[slot] = name.empty() ? nullptr : LoadCached(name);
    typeLoaded_[slot] = true;
  }
  return typeClips_[slot];
}

AudioClipPtr GameSound::LoadCached(std::string_view path) {
  if (auto found = clips_.find(path); found != clips_.end()) return found->second;
  AudioClipPtr clip = loader_.LoadAudioClip(std::string(kSoundFolder) + std::string(path));
  // A missing clip is stored as null as well, so it is not looked for again.
  clips_.emplace(std::string(path), clip);
  return clip;
}

void SoundManager::setEnabled(bool enabledSound) {
  // Only the volume changes: Play keeps starting clips and rotating sources while sound is off.
  audio_.SetGlobalVolume(enabledSound ? 1.0f : 0.0f);
}

}  // namespace marivex
