/*
 * Plays audio sources through SDL_mixer, using a source's index as its channel number. Open starts
 * the device and records the format it really got; until that succeeds, the playback hooks return
 * at once. OnPlay fetches a converted chunk, makes sure the channel exists, sets its volume and
 * starts it. Converted clips are cached by address, with a weak pointer telling whether the clip
 * at that address is still the same one.
 */
#include "platform/sdl/sdl_audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace marivex {

namespace {

constexpr int kFrequency = 44100;    // samples per second asked of the device
constexpr int kChunkBytes = 1024;    // mixer buffer: short, so a hit sounds with the hit
constexpr int kInitialChannels = 8;  // voices; more are added when sources outnumber them

}  // namespace

SdlAudioSystem::SdlAudioSystem(Opening opening) {
  if (opening == Opening::Now) Open();
}

void SdlAudioSystem::Open() {
  if (tried_) return;
  // Set before the attempt, so a failed opening is not tried again either.
  tried_ = true;
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
    why = Mix_GetError();
    // The destructor does nothing when the device is not open, so the subsystem is given back
    // here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!why.empty()) {
    log::Error("No sound device (" + why + "); the game runs silent");
    return;
  }
  // The device may settle on another format than the one asked for, and Convert aims at these
  // values.
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  mixerChannels_ = Mix_AllocateChannels(kInitialChannels);
  open_ = true;
  // Comes after open_ is set, because OnPlay returns early without it. The loops start from their
  // beginning.
  for (std::size_t i = 0; i < sourceCount(); ++i) {
    AudioSource& waiting = source(i);
    if (waiting.isPlaying() && waiting.loop()) OnPlay(waiting);
  }
}

SdlAudioSystem::~SdlAudioSystem() {
  if (!open_) return;
  // The mixer closes last, as Release still asks it about channels and chunks.
  Mix_HaltChannel(-1);
  for (auto& [clip, cached] : chunks_) Release(cached);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioSystem::IsChannelPlaying(std::size_t sourceIndex) const {
  if (!open_ || sourceIndex >= static_cast<std::size_t>(mixerChannels_)) return false;
  return Mix_Playing(static_cast<int>(sourceIndex)) != 0;
}

void SdlAudioSystem::OnPlay(AudioSource& source) {
  if (!open_) return;
  Mix_Chunk* chunk = ChunkFor(source.clip());
  EnsureChannel(source.index());
  const int channel = static_cast<int>(source.index());
  if (chunk == nullptr) {
    // A source with nothing playable still silences what its channel was sounding before.
    Mix_HaltChannel(channel);
    return;
  }
  // Set before playing, so the sound does not start at the channel's former volume.
  ApplyVolume(source);
  Mix_PlayChannel(channel, chunk, source.loop() ? -1 : 0);
}

void SdlAudioSystem::OnStop(AudioSource& source) {
  if (!open_ || source.index() >= static_cast<std::size_t>(mixerChannels_)) return;
  Mix_HaltChannel(static_cast<int>(source.index()));
}

void SdlAudioSystem::OnSourceVolume(AudioSource& source) {
  if (!open_ || source.index() >= static_cast<std::size_t>(mixerChannels_)) return;
  ApplyVolume(source);
}

void SdlAudioSystem::OnGlobalVolume() {
  if (!open_) return;
  for (std::size_t i = 0; i < sourceCount() && i < static_cast<std::size_t>(mixerChannels_); ++i)
    ApplyVolume(source(i));
}

void SdlAudioSystem::ApplyVolume(const AudioSource& source) {
  // The mixer's full volume is 128, so a source at 0.5 under a global 0.5 gets 32.
  const float volume = source.volume() * globalVolume() * MIX_MAX_VOLUME;
  Mix_Volume(static_cast<int>(source.index()), static_cast<int>(std::lround(volume)));
}

void SdlAudioSystem::EnsureChannel(std::size_t index) {
  if (index < static_cast<std::size_t>(mixerChannels_)) return;
  mixerChannels_ = Mix_AllocateChannels(static_cast<int>(index) + 1);
}

Mix_Chunk* SdlAudioSystem::ChunkFor(const AudioClipPtr& clip) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
  auto [it, added] = chunks_.try_emplace(clip.get());
  CachedClip& cached = it->second;
  if (!added && cached.owner.lock() == clip) return cached.chunk;
  // A new clip, or a new one at the address of a clip that is gone.
  Release(cached);
  // Recorded before the conversion, so a clip that fails is remembered with a null chunk and not
  // converted or logged again on each play.
  cached.owner = clip;
  if (!Convert(*clip, cached)) return nullptr;
  cached.chunk =
      Mix_QuickLoad_RAW(cached.samples.data(), static_cast<Uint32>(cached.samples.size()));
  ++conversions_;
  return cached.chunk;
}

bool SdlAudioSystem::Convert(const AudioClip& clip, CachedClip& cached) const {
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, 1, clip.sampleRate, format_,
                        static_cast<Uint8>(channels_), frequency_) < 0) {
    log::Error("Sound " + clip.name + " cannot be converted: " + SDL_GetError());
    return false;
  }
  const std::size_t bytes = clip.samples.size() * sizeof(std::int16_t);
  // SDL converts in place and needs room for its largest step: 1000 samples are 2000 bytes, and a
  // len_mult of 4 reserves 8000.
  cached.samples.assign(bytes * static_cast<std::size_t>(std::max(convert.len_mult, 1)), 0);
  std::memcpy(cached.samples.data(), clip.samples.data(), bytes);
  convert.buf = cached.samples.data();
  convert.len = static_cast<int>(bytes);
  if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0) {
    log::Error("Sound " + clip.name + " cannot be converted: " + SDL_GetError());
    return false;
  }
  // Cut to the converted length, so the chunk does not play the spare room as sound.
  cached.samples.resize(convert.needed != 0 ? static_cast<std::size_t>(convert.len_cvt) : bytes);
  return true;
}

void SdlAudioSystem::Release(CachedClip& cached) {
  if (cached.chunk == nullptr) return;
  // A voice still reading the samples is stopped before they go.
  for (int channel = 0; channel < mixerChannels_; ++channel) {
    if (Mix_GetChunk(channel) == cached.chunk) Mix_HaltChannel(channel);
  }
  // A chunk made by Mix_QuickLoad_RAW does not own its samples, so they are cleared separately,
  // after it.
  Mix_FreeChunk(cached.chunk);
  cached.chunk = nullptr;
  cached.samples.clear();
}

void SdlAudioSystem::SweepGone() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.owner.expired()) {
      Release(it->second);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace marivex
