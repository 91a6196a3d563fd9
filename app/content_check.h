#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace marivex {

struct ContentOptions;
struct RunTuning;

// Loads every resource file under `roots` as its kind (pictures "*.png", meshes "*.obj", sounds
// "*.wav", materials "Materials/**.json", templates "Prefabs/**.json"), then every look the run
// tuning names, through a loader with no placeholders. Stops at the first that does not load,
// writing its kind, path and file to `out`, and returns false; writes a count of what loaded
// otherwise. A resource found in more than one root is checked as the game sees it: from the
// first root that has it.
bool CheckResources(const std::vector<std::filesystem::path>& roots, const RunTuning& tuning,
                    std::ostream& out);

// `marivex --check-content`: the database, the run tuning and then CheckResources over the
// content roots; 0 when all of it loads, else 2 with the first broken file named on stderr.
int CheckContent(const ContentOptions& options);

}  // namespace marivex
