#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marivex::tools {

// One picture of the UI atlas: its name ("common/button_blue", "ItemIcon/icon_skin_default"),
// its size in reference units (the 750-wide reference screen) and its pixels at the atlas's
// scale (pixels per reference unit).
struct AtlasSprite {
  std::string name;
  std::array<int, 2> size{};        // reference units: width, height
  std::array<int, 4> border{};      // reference units: left, bottom, right, top (nine-slice)
  int width = 0;                    // pixels
  int height = 0;                   // pixels
  std::vector<unsigned char> rgba;  // straight alpha, row 0 at the top
  int x = 0;  // pixels, top-left corner of the picture in the atlas once packed
  int y = 0;
};

struct PackedAtlas {
  int width = 0;  // pixels
  int height = 0;
  int scale = 0;  // pixels per reference unit
  std::vector<unsigned char> rgba;
};

// The atlases made, in atlas pixels per reference unit: 2 for screens wider than the reference,
// 1 for the rest, whose pixels a 2x atlas would only waste.
constexpr int kAtlasScales[] = {2, 1};
constexpr int kIconScale = 2;     // pixels per reference unit of the generated item icons
constexpr int kAtlasPadding = 2;  // pixels of extruded edge around every picture
constexpr int kAtlasMaxSize = 4096;

// The reference size an SVG declares with the width and height of its root element, in whole
// units; nothing when the file lacks them (the error is logged with the file named).
std::optional<std::array<int, 2>> SvgReferenceSize(const std::filesystem::path& svg);

// Every *.svg under `artRoot`, named by its path below it without the extension, sorted by name.
std::vector<std::filesystem::path> FindSvgFiles(const std::filesystem::path& artRoot);
std::string SpriteName(const std::filesystem::path& artRoot, const std::filesystem::path& svg);

// The file name without extension of the atlas at `scale`: "atlas" (2x) or "atlas@1x".
std::string AtlasFileStem(int scale);

// Rasterises every SVG with rsvg-convert at `scale` pixels per reference unit, `jobs` at a time,
// into `scratch`. False (with the failing file logged) when a file has no size or does not render.
bool RasteriseSvgs(const std::filesystem::path& artRoot,
                   const std::vector<std::filesystem::path>& svgs,
                   const std::filesystem::path& scratch, int scale, int jobs,
                   std::vector<AtlasSprite>& sprites);

// Adds every PNG in `folder` (drawn at kIconScale) as "<prefix><stem>", its reference size its
// pixel size over kIconScale, its pixels reduced to `scale` pixels per reference unit.
bool AddPngFolder(const std::filesystem::path& folder, const std::string& prefix, int scale,
                  std::vector<AtlasSprite>& sprites);

// The sprite's pixels averaged down to `width` x `height` (at most its own size), weighted by
// alpha so clear pixels lend no colour to the edge.
void ReduceSprite(AtlasSprite& sprite, int width, int height);

// Reads the nine-slice borders ({"name": [left, bottom, right, top], ...}) onto the sprites.
// Refuses a name that is no sprite, a border that is not four whole non-negative numbers, and
// borders that do not fit inside their sprite.
bool ApplySlices(const std::filesystem::path& slicesFile, std::vector<AtlasSprite>& sprites);

// Gives the colour of the nearest opaque pixels to clear ones, so that filtering across an edge
// never blends in the black of fully transparent pixels.
void BleedColourIntoClear(AtlasSprite& sprite);

// Packs the sprites into the smallest atlas that holds them (a power-of-two width, a height in
// steps of 256 up to the width, at most kAtlasMaxSize square), setting each sprite's x and y, and
// copies their pixels with their edges extruded into the padding. Nothing when they do not fit.
std::optional<PackedAtlas> PackAtlas(std::vector<AtlasSprite>& sprites, int scale);

bool WriteAtlasPng(const PackedAtlas& atlas, const std::filesystem::path& file);
bool WriteAtlasJson(const PackedAtlas& atlas, const std::vector<AtlasSprite>& sprites,
                    const std::filesystem::path& file);

// A picture to look at: the atlas at reference size over a checker of the run's peach and a
// slate grey, so white and dark pictures both show.
bool WriteContactSheet(const PackedAtlas& atlas, const std::filesystem::path& file);

}  // namespace marivex::tools
