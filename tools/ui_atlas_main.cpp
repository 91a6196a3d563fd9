// Packs the pictures of the screens into atlases: every SVG under the UI art folder rendered by
// rsvg-convert, and the generated shop item icons, once at two pixels per reference unit and once
// at one. Writes
//   <out>/atlas.png, <out>/atlas@1x.png     RGBA, straight alpha
//   <out>/atlas.json, <out>/atlas@1x.json   {"width", "height", "scale",
//                                            "sprites": {name: {x, y, w, h, size, border}}}
// where x, y, w, h are atlas pixels from the top-left, size the picture's size in reference units
// and border its nine-slice borders (left, bottom, right, top) in reference units: the same in
// both tables, which differ only in their pixels.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/log.h"
#include "tools/ui_atlas.h"

namespace marivex::tools {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string art;
  std::string slices;
  std::string icons;
  std::string out;
  std::string sheet;
  int jobs = 0;
};

// Each scale is rendered from the drawings themselves: a 1x picture scaled down from the 2x one
// would blur the thin strokes and edges the renderer places exactly at 1x.
bool BuildAtlasAt(const Options& options, int scale, int jobs) {
  const auto started = std::chrono::steady_clock::now();
  const fs::path out(options.out);
  const std::string stem = AtlasFileStem(scale);
  std::vector<AtlasSprite> sprites;
  if (!RasteriseSvgs(options.art, FindSvgFiles(options.art), out / "svg-raster", scale, jobs,
                     sprites)) {
    return false;
  }
  if (!options.icons.empty() && !AddPngFolder(options.icons, "ItemIcon/", scale, sprites))
    return false;
  if (!ApplySlices(options.slices, sprites)) return false;
  for (AtlasSprite& sprite : sprites) BleedColourIntoClear(sprite);
  const std::optional<PackedAtlas> atlas = PackAtlas(sprites, scale);
  if (!atlas || !WriteAtlasPng(*atlas, out / (stem + ".png")) ||
      !WriteAtlasJson(*atlas, sprites, out / (stem + ".json"))) {
    return false;
  }
  if (scale == kAtlasScales[0] && !options.sheet.empty() &&
      !WriteContactSheet(*atlas, options.sheet)) {
    return false;
  }
  fs::remove_all(out / "svg-raster");
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  log::Info("UI atlas " + stem + ": " + std::to_string(sprites.size()) + " pictures in " +
            std::to_string(atlas->width) + "x" + std::to_string(atlas->height) + " pixels, " +
            std::to_string(elapsed.count()) + " ms");
  return true;
}

bool BuildAtlases(const Options& options) {
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  for (const int scale : kAtlasScales) {
    if (!BuildAtlasAt(options, scale, jobs)) return false;
  }
  return true;
}

}  // namespace
}  // namespace marivex::tools

int main(int argc, char** argv) {
  CLI::App app{"Packs the UI pictures into one atlas"};
  marivex::tools::Options options;
  app.add_option("--art", options.art, "folder of the UI art (SVG)")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--slices", options.slices, "JSON of nine-slice borders")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--icons", options.icons, "folder of generated item icons (PNG)");
  app.add_option("--out", options.out, "folder the atlas is written to")->required();
  app.add_option("--sheet", options.sheet, "also write a contact sheet PNG here");
  app.add_option("--jobs", options.jobs, "renders at once (default: one per core, at most 8)");
  CLI11_PARSE(app, argc, argv);
  return marivex::tools::BuildAtlases(options) ? 0 : 1;
}
