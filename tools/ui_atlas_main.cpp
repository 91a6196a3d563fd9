// Packs the pictures of the screens into one atlas: every SVG under the UI art folder rendered by
// rsvg-convert at two pixels per reference unit, and the generated shop item icons. Writes
//   <out>/atlas.png   RGBA, straight alpha
//   <out>/atlas.json  {"width", "height", "scale", "sprites": {name: {x, y, w, h, size, border}}}
// where x, y, w, h are atlas pixels from the top-left, size the picture's size in reference units
// and border its nine-slice borders (left, bottom, right, top) in reference units.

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

bool BuildAtlas(const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  const fs::path out(options.out);
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  std::vector<AtlasSprite> sprites;
  if (!RasteriseSvgs(options.art, FindSvgFiles(options.art), out / "svg-raster", jobs, sprites)) {
    return false;
  }
  if (!options.icons.empty() && !AddPngFolder(options.icons, "ItemIcon/", sprites)) return false;
  if (!ApplySlices(options.slices, sprites)) return false;
  for (AtlasSprite& sprite : sprites) BleedColourIntoClear(sprite);
  const std::optional<PackedAtlas> atlas = PackAtlas(sprites);
  if (!atlas || !WriteAtlasPng(*atlas, out / "atlas.png") ||
      !WriteAtlasJson(*atlas, sprites, out / "atlas.json")) {
    return false;
  }
  if (!options.sheet.empty() && !WriteContactSheet(*atlas, options.sheet)) return false;
  fs::remove_all(out / "svg-raster");
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  log::Info("UI atlas: " + std::to_string(sprites.size()) + " pictures in " +
            std::to_string(atlas->width) + "x" + std::to_string(atlas->height) + " pixels, " +
            std::to_string(elapsed.count()) + " ms");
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
  return marivex::tools::BuildAtlas(options) ? 0 : 1;
}
