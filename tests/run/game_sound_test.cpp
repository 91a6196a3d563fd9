/*
 * Plays run sounds through GameSound's static calls and checks what reaches a headless audio
 * system and resource loader. A play turns the sound type into a clip name, fetches the clip once
 * from the loader and starts it on the next source in rotation. The static calls act on the
 * GameSound object that currently exists, so a test must keep one alive while it plays. The audio
 * history, the loader's request counts and the captured error lines show the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "run/game_sound.h"

namespace marivex {
namespace {

using Kind = HeadlessResourceLoader::Kind;

// Keeps the error lines logged while it lives.
class ErrorLines {
 public:
  // The sink captures this, so the object must stay at one address while it is installed. Lines
  // below Error are dropped, and nothing is passed on to the previous sink.
  ErrorLines()
      : previous_(log::SetSink([this](log::Level level, std::string_view line) {
          if (level == log::Level::Error) lines_.emplace_back(line);
        })) {}
  // The old sink goes back before lines_ is destroyed, so no later log line is written into a dead
  // vector.
  ~ErrorLines() { log::SetSink(std::move(previous_)); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // Declared before previous_, whose initialiser installs the sink: members are built in
  // declaration order, so the vector exists when the first line can arrive.
  std::vector<std::string> lines_;
  log::Sink previous_;
};

class GameSoundTest : public ::testing::Test {
 protected:
  // The indices count the sources of the whole audio system, not those of one GameSound.
  std::vector<std::size_t> SourcesPlayed() const {
    std::vector<std::size_t> sources;
    for (const auto& play : audio_.history()) sources.push_back(play.source);
    return sources;
  }

  // First member, hence built first and destroyed last: it also catches errors logged while the
  // audio system and loader come and go.
  ErrorLines errors_;
  HeadlessAudioSystem audio_;
  HeadlessResourceLoader loader_;
};

TEST_F(GameSoundTest, FourSoundsOnThreeSourcesUseZeroOneTwoZero) {
  GameSound sound(audio_, loader_, 3);
  for (SoundType type : {SoundType::Ram, SoundType::Ram, SoundType::Miss, SoundType::Combo1}) {
    GameSound::Play(type);
  }
  EXPECT_EQ(SourcesPlayed(), (std::vector<std::size_t>{0, 1, 2, 0}));
  // curAudioId names the source for the next sound. Four plays on three sources wrap once, 0, 1,
  // 2, 0, which leaves 1.
  EXPECT_EQ(GameSound::curAudioId, 1);
  EXPECT_EQ(GameSound::totalAudios, 3);
  EXPECT_EQ(sound.audioSource.size(), 3u);
}

TEST_F(GameSoundTest, EveryMemberPlaysTheClipNamedAfterIt) {
  struct Case {
    SoundType type;
    const char* clip;
  };
  const Case cases[] = {
      {SoundType::Combo1, "Sounds/Combo1"},
      {SoundType::Combo2, "Sounds/Combo2"},
      {SoundType::Combo3, "Sounds/Combo3"},
      {SoundType::Combo4, "Sounds/Combo4"},
      {SoundType::Combo5, "Sounds/Combo5"},
      {SoundType::Combo6, "Sounds/Combo6"},
      {SoundType::Combo7, "Sounds/Combo7"},
      {SoundType::Combo20, "Sounds/Combo20"},
      {SoundType::Miss, "Sounds/Miss"},
      {SoundType::GetReward, "Sounds/GetReward"},
      {SoundType::GetBestScore, "Sounds/GetBestScore"},
      {SoundType::GetMilestone, "Sounds/GetMilestone"},
      {SoundType::Ram, "Sounds/Ram"},
  };
  GameSound sound(audio_, loader_, 4);
  for (const Case& c : cases) {
    GameSound::Play(c.type);
    // Calling back() on an empty history is undefined, so the test has to stop here if nothing was
    // played.
    ASSERT_FALSE(audio_.history().empty());
    EXPECT_EQ(audio_.history().back().clip, c.clip);
  }
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(GameSoundTest, AClipIsLoadedOnceHoweverOftenItPlays) {
  GameSound sound(audio_, loader_, 2);
  for (int i = 0; i < 50; ++i) GameSound::Play(SoundType::Ram);
  EXPECT_EQ(loader_.RequestCount(Kind::AudioClip, "Sounds/Ram"), 1);
  // Both sources have played Ram by now, and LoadMusic hands out the same clip object instead of
  // loading another; the request count below stays at 1.
  EXPECT_EQ(GameSound::LoadMusic("Ram"), sound.audioSource[0]->clip());
  EXPECT_EQ(loader_.RequestCount(Kind::AudioClip, "Sounds/Ram"), 1);
  EXPECT_EQ(audio_.totalPlays(), 50u);
}

TEST_F(GameSoundTest, LoadMusicGivesTheClipUnderSounds) {
  GameSound sound(audio_, loader_, 1);
  AudioClipPtr clip = GameSound::LoadMusic("GetReward");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Sounds/GetReward");
  EXPECT_EQ(GameSound::LoadMusic("GetReward"), clip);
}

TEST_F(GameSoundTest, ANewSoundOnABusySourceCutsTheOldOneOff) {
  GameSound sound(audio_, loader_, 1);
  GameSound::Play(SoundType::GetBestScore);
  audio_.Advance(0.1f);
  GameSound::Play(SoundType::Miss);
  const AudioSource& source = audio_.source(0);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip()->name, "Sounds/Miss");
  // The new sound starts from its beginning; carrying on from the old one would show 0.1.
  EXPECT_EQ(source.time(), 0.0f);
}

// A failed lookup is remembered like a successful one: the second Ram makes neither a request nor
// an error line, and sounds after it still play.
TEST_F(GameSoundTest, AMissingClipPlaysNothingAndIsLookedUpOnce) {
  loader_.MarkMissing("Sounds/Ram");
  GameSound sound(audio_, loader_, 2);
  GameSound::Play(SoundType::Ram);
  GameSound::Play(SoundType::Ram);
  GameSound::Play(SoundType::Miss);
  EXPECT_EQ(loader_.RequestCount(Kind::AudioClip, "Sounds/Ram"), 1);
  ASSERT_EQ(audio_.history().size(), 1u);
  EXPECT_EQ(audio_.history()[0].clip, "Sounds/Miss");
  EXPECT_EQ(errors_.lines().size(), 1u);
}

TEST_F(GameSoundTest, AValueThatNamesNoMemberPlaysNothing) {
  GameSound sound(audio_, loader_, 2);
  // These values lie in the gaps and beyond the ends of the enum; they are turned down before a
  // clip is asked for, so the loader sees no request.
  for (int value : {0, 10, 19, 26, -1}) GameSound::Play(static_cast<SoundType>(value));
  EXPECT_EQ(audio_.totalPlays(), 0u);
  EXPECT_TRUE(loader_.requests().empty());
  EXPECT_FALSE(errors_.lines().empty());
}

// With no GameSound object the static calls return early, and LoadMusic gives null, which a caller
// has to expect.
TEST_F(GameSoundTest, WithoutASoundPlayerNothingHappens) {
  EXPECT_EQ(GameSound::instance(), nullptr);
  GameSound::Play(SoundType::Ram);
  EXPECT_EQ(GameSound::LoadMusic("Ram"), nullptr);
  EXPECT_TRUE(loader_.requests().empty());
}

TEST_F(GameSoundTest, TheInstanceAndTheRotationEndWithThePlayer) {
  {
    GameSound sound(audio_, loader_, 3);
    EXPECT_EQ(GameSound::instance(), &sound);
    GameSound::Play(SoundType::Ram);
  }
  EXPECT_EQ(GameSound::instance(), nullptr);
  GameSound again(audio_, loader_, 3);
  GameSound::Play(SoundType::Ram);
  // The first player's three sources took indices 0 to 2 and these are not given out again, so the
  // new rotation begins at 3.
  EXPECT_EQ(audio_.history().back().source, 3u) << "the first of the new player's sources";
}

TEST_F(GameSoundTest, AtLeastOneSourceIsMade) {
  // A count of 0 is raised to 1, since the rotation needs a source to land on; one error line
  // reports it.
  GameSound sound(audio_, loader_, 0);
  EXPECT_EQ(GameSound::totalAudios, 1);
  GameSound::Play(SoundType::Ram);
  GameSound::Play(SoundType::Ram);
  EXPECT_EQ(SourcesPlayed(), (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(errors_.lines().size(), 1u);
}

TEST_F(GameSoundTest, SoundManagerForwardsAndSwitchesTheGlobalVolume) {
  GameSound sound(audio_, loader_, 2);
  SoundManager manager(audio_);
  manager.playSound(SoundType::Combo20);
  EXPECT_EQ(audio_.history().back().clip, "Sounds/Combo20");
  // Switching off works through the global volume of the audio system, so it silences all its
  // sources and not just those of this player.
  manager.setEnabled(false);
  EXPECT_EQ(audio_.globalVolume(), 0.0f);
  EXPECT_TRUE(manager.getEnabled());
  manager.setEnabled(true);
  EXPECT_EQ(audio_.globalVolume(), 1.0f);
}

}  // namespace
}  // namespace marivex
