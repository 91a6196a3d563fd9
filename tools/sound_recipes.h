#pragma once

#include <string>
#include <vector>

namespace marivex::tools {

// One game sound: its resource name under "Sounds/" and its samples (mono, kSampleRate).
struct SoundRecipe {
  std::string name;
  std::vector<float> samples;
};

// Every sound the run plays, one per member of the game's sound enumeration.
std::vector<SoundRecipe> MakeGameSounds();

}  // namespace marivex::tools
