// Synthesises the run's sounds into <out>/Sounds/<Name>.wav (mono 16-bit PCM, 44.1 kHz).

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/sound_recipes.h"
#include "tools/sound_synth.h"
#include "tools/wave_file.h"

// Creates the Sounds folder, then writes one wave file per recipe, named after it. A bad or
// missing option returns from CLI11_PARSE before any folder is made; the first failed write ends
// the run with code 1, keeping earlier files.
int main(int argc, char** argv) {
  CLI::App app{"Synthesises the sounds of a run"};
  std::string out;
  app.add_option("--out", out, "root folder of the generated resources")->required();
  CLI11_PARSE(app, argc, argv);

  const std::filesystem::path folder = std::filesystem::path(out) / "Sounds";
  std::filesystem::create_directories(folder);
  for (const marivex::tools::SoundRecipe& sound : marivex::tools::MakeGameSounds()) {
    const std::string path = (folder / (sound.name + ".wav")).string();
    if (!marivex::tools::WriteWaveFile(path, sound.samples, marivex::tools::kSampleRate)) return 1;
  }
  return 0;
}
