/*
 * Plays generated tones through the SDL audio system and checks channel state, SDL_mixer volume
 * and the counts of converted and cached clips. Each test sets SDL_AUDIODRIVER before it builds
 * the system, because opening the device is what picks the driver. The fixture collects lines
 * logged at Error level, then puts back the caller's log sink and driver so that no test affects
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdl/sdl_audio_system.h"

namespace marivex {
namespace {

AudioClipPtr Tone(const std::string& name, int sampleRate = 22050, float seconds = 0.5f) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = sampleRate;
  clip->lengthSeconds = seconds;
  clip->samples.resize(static_cast<std::size_t>(static_cast<float>(sampleRate) * seconds));
  // The step is 0.05 radians per sample whatever the rate, so a wave takes about 126 samples: near
  // 175 Hz at 22050 and 351 Hz at 44100. The peak of 3000 fits easily in 16 bits.
  for (std::size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = static_cast<std::int16_t>(3000.0 * std::sin(0.05 * static_cast<double>(i)));
  return clip;
}

// Errors logged while the fixture lives.
class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) callerDriver_ = driver;
    previous_ = log::SetSink([this](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // The installed sink captures this fixture, so it must be replaced before the fixture is
    // destroyed.
    log::SetSink(std::move(previous_));
    if (callerDriver_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", callerDriver_.c_str(), 1);
  }
  std::vector<std::string> errors;

 private:
  log::Sink previous_;
  std::string callerDriver_;
};

TEST_F(AudioTest, PlaysEachSourceOnItsOwnChannelAndConvertsAClipOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioSystem audio;
  ASSERT_TRUE(audio.isOpen()) << (errors.empty() ? "" : errors.front());
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(&audio.CreateSource());  // past the first voices
  const AudioClipPtr ram = Tone("Sounds/Ram");
  const AudioClipPtr combo = Tone("Sounds/Combo1", 44100);
  for (AudioSource* source : sources) {
    source->SetClip(source->index() % 2 == 0 ? ram : combo);
    source->Play();
  }
  // Ten sources share two clips, five each by even and odd index, so conversions follow distinct
  // clips, not sources or plays.
  EXPECT_EQ(audio.conversions(), 2);
  EXPECT_EQ(audio.cachedClips(), 2u);
  for (const AudioSource* source : sources) EXPECT_TRUE(audio.IsChannelPlaying(source->index()));
  sources[3]->Stop();
  EXPECT_FALSE(audio.IsChannelPlaying(3));
  sources[3]->Play();
  EXPECT_TRUE(audio.IsChannelPlaying(3));
  // Stopping and replaying channel 3 reuses the converted clip.
  EXPECT_EQ(audio.conversions(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AudioTest, VolumesAndAClipWithoutSamplesAreSafe) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioSystem audio;
  ASSERT_TRUE(audio.isOpen());
  AudioSource& source = audio.CreateSource();
  source.SetClip(std::make_shared<AudioClip>());  // no samples: plays silence
  source.Play();
  EXPECT_FALSE(audio.IsChannelPlaying(0));
  source.SetClip(Tone("Sounds/Miss"));
  source.SetVolume(0.5f);
  audio.SetGlobalVolume(0.0f);
  source.Play();
  EXPECT_TRUE(audio.IsChannelPlaying(0));
  // A volume of -1 only queries the channel. Here 0.5 times a global 0 gives 0; once the global
  // volume is 1, half of 128 gives 64.
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  // Changes the channel that is already playing, with no new Play.
  audio.SetGlobalVolume(1.0f);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioTest, ClipsThatAreGoneAreFreed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioSystem audio;
  ASSERT_TRUE(audio.isOpen());
  AudioSource& source = audio.CreateSource();
  source.SetClip(Tone("Sounds/GetReward"));
  source.Play();
  source.SetClip(nullptr);  // stops it; the clip has no owner left
  // The tone was a temporary held by the source alone, so after SetClip(nullptr) the sweep can
  // drop its cache entry.
  audio.SweepGone();
  EXPECT_EQ(audio.cachedClips(), 0u);
}

TEST_F(AudioTest, OpenedLaterALoopAlreadyPlayingSoundsAndAShortSoundIsNotReplayed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioSystem audio(SdlAudioSystem::Opening::Later);
  EXPECT_FALSE(audio.isOpen());
  AudioSource& music = audio.CreateSource();
  AudioSource& hit = audio.CreateSource();
  music.SetClip(Tone("Sounds/Loop", 22050, 2.0f));
  music.SetLoop(true);
  music.Play();
  hit.SetClip(Tone("Sounds/Ram"));
  hit.Play();
  EXPECT_EQ(audio.conversions(), 0);  // nothing reaches a device that is not open
  audio.Open();
  ASSERT_TRUE(audio.isOpen()) << (errors.empty() ? "" : errors.front());
  EXPECT_TRUE(audio.IsChannelPlaying(music.index()));
  EXPECT_FALSE(audio.IsChannelPlaying(hit.index()));
  audio.Open();  // once only
  // Only the loop was converted. The one-shot sound played before opening was passed over, and the
  // second Open converts nothing more.
  EXPECT_EQ(audio.conversions(), 1);
  hit.Play();
  EXPECT_TRUE(audio.IsChannelPlaying(hit.index()));
  EXPECT_TRUE(errors.empty());
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioSystem audio;
  EXPECT_FALSE(audio.isOpen());
  audio.Open();  // a second try neither opens nor says it again
  AudioSource& source = audio.CreateSource();
  source.SetClip(Tone("Sounds/Ram"));
  for (int i = 0; i < 5; ++i) source.Play();
  // Advances 0.1 s into a 0.5 s clip, so the source must still count as playing.
  audio.Advance(0.1f);
  EXPECT_TRUE(source.isPlaying());  // the state goes on as with sound
  EXPECT_EQ(source.playCount(), 5);
  EXPECT_EQ(audio.conversions(), 0);
  // Asserted, not just expected, because the next line indexes the first error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("silent"), std::string::npos);
}

}  // namespace
}  // namespace marivex
