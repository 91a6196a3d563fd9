#include "tools/sound_recipes.h"

#include <cmath>

#include "tools/sound_synth.h"

namespace marivex::tools {
namespace {

// Equal-tempered pitch, hertz, of the note `semitones` above A4 (440 Hz).
float Note(int semitones) {
  return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

// Semitones from A4.
constexpr int kC5 = 3;
constexpr int kG4 = -2;

// The ball breaking an obstacle: a low thump that falls in pitch, a woody knock and a
// short click, all over within a fifth of a second.
std::vector<float> Ram() {
  SoundSynth synth(0.22f, 25);
  synth.AddGlide(0.0f, 0.16f, 170.0f, 58.0f, 1.0f, 1, 0.001f, 0.10f);
  synth.AddStrike(0.0f, 430.0f, 0.12f, 0.35f, {{1.0f, 1.0f, 38.0f}, {2.71f, 0.5f, 60.0f}}, 0.0008f);
  synth.AddNoise(0.0f, 0.03f, 0.45f, 3200.0f, 140.0f);
  return synth.Finish(0.80f);
}

// Combo steps climb a major pentatonic scale from C5, so a streak sounds like a rising tune.
std::vector<float> ComboChime(int step) {
  static const int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14};
  const float frequency = Note(kC5 + kPentatonic[step - 1]);
  SoundSynth synth(0.65f, 10 + static_cast<std::uint64_t>(step));
  synth.AddStrike(0.0f, frequency, 0.6f, 1.0f, BellPartials());
  synth.AddStrike(0.025f, frequency * 2.0f, 0.35f, 0.18f, MalletPartials());
  synth.AddRoom(0.22f, 0.5f);
  return synth.Finish(0.70f);
}

// Every twentieth combo step: a quick bright arpeggio up two octaves, ringing out as a chord.
std::vector<float> Combo20() {
  const int arpeggio[] = {0, 4, 7, 12, 16, 19, 24};
  SoundSynth synth(1.0f, 20);
  for (int i = 0; i < 7; ++i) {
    const float start = 0.055f * static_cast<float>(i);
    synth.AddStrike(start, Note(kC5 + 12 + arpeggio[i]), 0.95f - start, 0.55f, BellPartials());
  }
  synth.AddStrike(0.0f, Note(kC5), 0.9f, 0.35f, MalletPartials());
  synth.AddRoom(0.28f, 0.6f);
  return synth.Finish(0.72f);
}

// The combo is lost: a soft tone sinking by a fifth, with a little wobble.
std::vector<float> Miss() {
  SoundSynth synth(0.55f, 21);
  synth.AddGlide(0.0f, 0.52f, Note(kG4), Note(kG4 - 7), 1.0f, 2, 0.02f, 0.25f, 0.012f);
  synth.AddGlide(0.0f, 0.52f, Note(kG4 - 12), Note(kG4 - 19), 0.35f, 1, 0.03f, 0.25f);
  return synth.Finish(0.55f);
}

// A bonus obstacle: a shower of tiny high pings rising in pitch over a soft bell.
std::vector<float> GetReward() {
  SoundSynth synth(0.8f, 22);
  synth.AddStrike(0.0f, Note(kC5 + 12), 0.7f, 0.45f, BellPartials());
  synth.AddStrike(0.0f, Note(kC5 + 19), 0.7f, 0.30f, BellPartials());
  // Jitter from a fixed table keeps the shower irregular and every build identical.
  const float jitter[] = {0.0f, 0.6f,  -0.3f, 0.9f,  0.2f, -0.5f,
                          0.7f, -0.1f, 0.4f,  -0.7f, 0.5f, 0.1f};
  for (int i = 0; i < 12; ++i) {
    const float start = 0.03f + 0.04f * static_cast<float>(i) + 0.008f * jitter[i];
    const float frequency =
        1800.0f * std::pow(2.0f, static_cast<float>(i) / 10.0f + 0.08f * jitter[i]);
    synth.AddStrike(start, frequency, 0.25f, 0.22f, {{1.0f, 1.0f, 16.0f}, {2.01f, 0.3f, 30.0f}});
  }
  synth.AddRoom(0.3f, 0.5f);
  return synth.Finish(0.68f);
}

// A new best score: a short brass fanfare, G4 C5 E5 and a held G5 over a C major chord.
std::vector<float> GetBestScore() {
  SoundSynth synth(1.2f, 23);
  const int pickup[] = {kG4, kC5, kC5 + 4};
  for (int i = 0; i < 3; ++i) {
    synth.AddBrass(0.13f * static_cast<float>(i), 0.14f, Note(pickup[i]), 0.5f);
  }
  synth.AddBrass(0.39f, 0.76f, Note(kC5 + 7), 0.55f, 0.006f);
  synth.AddBrass(0.39f, 0.76f, Note(kC5 + 4), 0.30f, 0.005f);
  synth.AddBrass(0.39f, 0.76f, Note(kC5), 0.30f, 0.004f);
  synth.AddStrike(0.39f, Note(kC5 + 19), 0.7f, 0.20f, BellPartials());
  synth.AddRoom(0.2f, 0.6f);
  return synth.Finish(0.72f);
}

// A score milestone: a two-note chime, a fifth apart.
std::vector<float> GetMilestone() {
  SoundSynth synth(0.85f, 24);
  synth.AddStrike(0.0f, Note(kC5 + 16), 0.8f, 0.8f, BellPartials());
  synth.AddStrike(0.12f, Note(kC5 + 23), 0.7f, 0.7f, BellPartials());
  synth.AddRoom(0.25f, 0.6f);
  return synth.Finish(0.70f);
}

}  // namespace

std::vector<SoundRecipe> MakeGameSounds() {
  std::vector<SoundRecipe> sounds;
  for (int step = 1; step <= 7; ++step) {
    sounds.push_back({"Combo" + std::to_string(step), ComboChime(step)});
  }
  sounds.push_back({"Combo20", Combo20()});
  sounds.push_back({"Miss", Miss()});
  sounds.push_back({"GetReward", GetReward()});
  sounds.push_back({"GetBestScore", GetBestScore()});
  sounds.push_back({"GetMilestone", GetMilestone()});
  sounds.push_back({"Ram", Ram()});
  return sounds;
}

}  // namespace marivex::tools
