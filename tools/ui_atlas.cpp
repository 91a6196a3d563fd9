/*
 * Turns drawings and icons into one packed texture and a table saying where each picture sits. A
 * single vector of sprites travels through the steps: rasterising and icon loading append name,
 * reference size and pixels, slicing looks sprites up by name to set borders, bleeding recolours
 * clear pixels, and packing sets positions while copying pixels into the atlas. Slicing therefore
 * needs the finished list, bleeding has to come before packing, and the table can be written only
 * once packing has filled in x and y. Sizes and borders stay in reference units at each scale,
 * while width, height and positions are atlas pixels.
 */
#include "tools/ui_atlas.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the child
// inherits this process's environment.
extern char** environ;

namespace marivex::tools {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error here. The callers notice it
// later: an empty text has no <svg> element and is no JSON object.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A length attribute of the root element in plain user units ("240" or "240px"); units that
// would need a conversion are refused so a drawing's size is never guessed.
std::optional<int> RootLength(const std::string& rootTag, const std::string& attribute) {
  // The leading whitespace keeps "width" from matching inside "stroke-width". The closing quote
  // must follow the number or "px", so "50%" and "10mm" do not match.
  const std::regex pattern("\\s" + attribute + "\\s*=\\s*\"\\s*([0-9]+(\\.[0-9]+)?)(px)?\\s*\"");
  std::smatch match;
  if (!std::regex_search(rootTag, match, pattern)) return std::nullopt;
  const double value = std::stod(match[1].str());
  // "240.0" passes and gives 240, while "240.5" and "0" give nothing.
  if (value < 1.0 || value != std::floor(value)) return std::nullopt;
  return static_cast<int>(value);
}

// Runs a program with its arguments, no shell between; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The C interface wants mutable pointers. They point into the strings of `arguments`, which
  // outlive the call, and the array has to end with a null pointer.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp returns an error number rather than -1, hence the test against 0. It looks the
  // program up on PATH.
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waits for this child by its id, because several workers run programs at once and must not
  // collect each other's results.
  if (waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal has not "exited", so it counts as a failure too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Fills in only width, height and pixels; name and reference size are left to the caller. On
// failure the sprite is unchanged.
bool LoadPng(const fs::path& file, AtlasSprite& sprite) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb convert any picture to RGBA, so the rest of the code can count on four
  // bytes a pixel. `channels` receives the file's own count.
  unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    log::Error(file.string() + ": not a readable picture");
    return false;
  }
  sprite.width = width;
  sprite.height = height;
  sprite.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

// Runs on a worker thread, so it writes only to the sprite and the PNG path it was given. A
// drawing declared as 240x80 is rendered at 480x160 for scale 2.
bool RasteriseOne(const fs::path& artRoot, const fs::path& svg, const fs::path& png, int scale,
                  AtlasSprite& sprite) {
  const std::optional<std::array<int, 2>> size = SvgReferenceSize(svg);
  if (!size) return false;
  sprite.name = SpriteName(artRoot, svg);
  sprite.size = *size;
  const int width = (*size)[0] * scale;
  const int height = (*size)[1] * scale;
  if (!RunProgram({"rsvg-convert", "--width", std::to_string(width), "--height",
                   std::to_string(height), "--format", "png", "--output", png.string(),
                   svg.string()})) {
    log::Error(svg.string() + ": rsvg-convert could not render it");
    return false;
  }
  if (!LoadPng(png, sprite)) return false;
  // The atlas table stores the reference size next to the pixel size, and the two must differ by
  // exactly `scale`. A picture of other dimensions is refused rather than packed with a wrong
  // ratio.
  if (sprite.width != width || sprite.height != height) {
    log::Error(svg.string() + ": rendered at " + std::to_string(sprite.width) + "x" +
               std::to_string(sprite.height) + " pixels instead of " + std::to_string(width) + "x" +
               std::to_string(height));
    return false;
  }
  return true;
}

bool IsWholeBorder(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 4) return false;
  // The type is tested before the value is read, since get<int> throws on a string. A number
  // written as 2.0 is a float in JSON and is refused.
  return std::all_of(value.begin(), value.end(), [](const nlohmann::json& side) {
    return side.is_number_integer() && side.get<int>() >= 0;
  });
}

// Copies one sprite into the atlas and repeats its outermost rows and columns into the padding.
void BlitExtruded(const AtlasSprite& sprite, PackedAtlas& atlas) {
  // The loops run past the picture on each side and the clamp picks the nearest edge pixel. With a
  // padding of 2, a picture 10 wide visits columns -2 to 11: -2 and -1 read column 0, 10 and 11
  // read column 9. Corners repeat the corner pixel.
  for (int y = -kAtlasPadding; y < sprite.height + kAtlasPadding; ++y) {
    const int sourceY = std::clamp(y, 0, sprite.height - 1);
    for (int x = -kAtlasPadding; x < sprite.width + kAtlasPadding; ++x) {
      const int sourceX = std::clamp(x, 0, sprite.width - 1);
      const unsigned char* from =
          &sprite.rgba[(static_cast<size_t>(sourceY) * sprite.width + sourceX) * 4];
      // The sum cannot go negative, because TryPack places each sprite at least kAtlasPadding from
      // the top and left edges.
      unsigned char* to =
          &atlas.rgba[(static_cast<size_t>(sprite.y + y) * atlas.width + sprite.x + x) * 4];
      std::copy(from, from + 4, to);
    }
  }
}

// Tries one atlas size with one heuristic. Positions are written only when everything fits, so
// PackAtlas can call it again and again on the same sprites.
bool TryPack(std::vector<AtlasSprite>& sprites, int width, int height, int heuristic) {
  // With at least as many nodes as the target is wide, stb_rect_pack works at full pixel precision
  // and does not run out of nodes.
  std::vector<stbrp_node> nodes(static_cast<size_t>(width));
  stbrp_context context;
  stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
  stbrp_setup_heuristic(&context, heuristic);
  std::vector<stbrp_rect> rects(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    // The id leads from a rectangle back to its sprite, so the result does not depend on the order
    // of the rectangles.
    rects[i].id = static_cast<int>(i);
    rects[i].w = sprites[i].width + 2 * kAtlasPadding;
    rects[i].h = sprites[i].height + 2 * kAtlasPadding;
  }
  if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1) return false;
  for (const stbrp_rect& rect : rects) {
    // The packed rectangle includes the padding; the sprite's position is that of the picture
    // itself. A rectangle at 0 puts its picture at 2.
    sprites[static_cast<size_t>(rect.id)].x = rect.x + kAtlasPadding;
    sprites[static_cast<size_t>(rect.id)].y = rect.y + kAtlasPadding;
  }
  return true;
}

}  // namespace

// Searches the text instead of parsing the XML: the first <svg ...> tag counts, even when it spans
// several lines. The match refers into `text`, which must therefore stay alive while the
// attributes are read.
std::optional<std::array<int, 2>> SvgReferenceSize(const fs::path& svg) {
  const std::string text = ReadText(svg);
  std::smatch root;
  if (!std::regex_search(text, root, std::regex("<svg[^>]*>"))) {
    log::Error(svg.string() + ": no <svg> element");
    return std::nullopt;
  }
  const std::optional<int> width = RootLength(root.str(), "width");
  const std::optional<int> height = RootLength(root.str(), "height");
  if (!width || !height) {
    log::Error(svg.string() +
               ": the <svg> element needs a whole width and height in reference units");
    return std::nullopt;
  }
  return std::array<int, 2>{*width, *height};
}

std::vector<fs::path> FindSvgFiles(const fs::path& artRoot) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(artRoot)) {
    // The comparison is exact, so a file ending in ".SVG" is passed over.
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      files.push_back(entry.path());
  }
  // Directory iteration has no defined order. Sorting gives the packer the same input order for
  // the same set of files.
  std::sort(files.begin(), files.end());
  return files;
}

// With "art" as the root, "art/common/button_blue.svg" becomes "common/button_blue".
// generic_string uses forward slashes on every platform, which the names in the slices file have
// to match.
std::string SpriteName(const fs::path& artRoot, const fs::path& svg) {
  fs::path relative = fs::relative(svg, artRoot);
  relative.replace_extension();
  return relative.generic_string();
}

std::string AtlasFileStem(int scale) {
  return scale == 2 ? "atlas" : "atlas@" + std::to_string(scale) + "x";
}

// Workers fill slots by index, so the sprites keep the order of `svgs` whichever render ends
// first. A failure does not stop the others, so each failing drawing gets its log line, but then
// nothing is appended to `sprites`.
bool RasteriseSvgs(const fs::path& artRoot, const std::vector<fs::path>& svgs,
                   const fs::path& scratch, int scale, int jobs,
                   std::vector<AtlasSprite>& sprites) {
  fs::create_directories(scratch);
  std::vector<AtlasSprite> rendered(svgs.size());
  // Chars rather than vector<bool>, whose elements share bytes: threads writing neighbouring flags
  // would race.
  std::vector<char> ok(svgs.size(), 0);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to exactly one worker, and a worker stops at the first
    // index past the end. An empty list ends at once and succeeds.
    for (size_t i = next++; i < svgs.size(); i = next++) {
      // Numbered by index, because drawings in different folders may share a file name and would
      // overwrite each other in the flat scratch folder.
      const fs::path png = scratch / (std::to_string(i) + ".png");
      ok[i] = RasteriseOne(artRoot, svgs[i], png, scale, rendered[i]) ? 1 : 0;
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < std::max(1, jobs); ++j) workers.emplace_back(work);
  // `ok` and `rendered` may be read only after all the workers have been joined.
  for (std::thread& worker : workers) worker.join();
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return false;
  for (AtlasSprite& sprite : rendered) sprites.push_back(std::move(sprite));
  return true;
}

// Looks at the folder itself, not at folders below it. It stops at the first unreadable picture,
// and sprites appended before that stay in the list, so the list is incomplete after false.
bool AddPngFolder(const fs::path& folder, const std::string& prefix, int scale,
                  std::vector<AtlasSprite>& sprites) {
  if (!fs::is_directory(folder)) {
    log::Error(folder.string() + ": no such folder of pictures");
    return false;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    AtlasSprite sprite;
    sprite.name = prefix + file.stem().string();
    if (!LoadPng(file, sprite)) return false;
    // Rounds up, so an odd picture keeps its last column: 75 pixels become (75 + 1) / 2 = 38
    // units, and 76 also become 38.
    sprite.size = {(sprite.width + kIconScale - 1) / kIconScale,
                   (sprite.height + kIconScale - 1) / kIconScale};
    if (scale < kIconScale) ReduceSprite(sprite, sprite.size[0] * scale, sprite.size[1] * scale);
    sprites.push_back(std::move(sprite));
  }
  return true;
}

void ReduceSprite(AtlasSprite& sprite, int width, int height) {
  std::vector<unsigned char> reduced(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Each target row averages source rows y0 up to but not including y1, and one range ends where
    // the next begins, so no source pixel is counted twice. Columns work alike: going from 75 to
    // 38, target column 0 takes source column 0 and target column 1 takes 1 and 2. The max keeps a
    // range from being empty, which would divide by zero below.
    const int y0 = y * sprite.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * sprite.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * sprite.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * sprite.width / width);
      double colour[3] = {0, 0, 0};
      double alpha = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const unsigned char* from =
              &sprite.rgba[(static_cast<size_t>(sy) * sprite.width + sx) * 4];
          // Weighted by alpha: an opaque red pixel beside a clear black one gives 255 * 255 / 255
          // = 255 red, not 128. Only the alpha is halved.
          for (int c = 0; c < 3; ++c) colour[c] += from[c] * static_cast<double>(from[3]);
          alpha += from[3];
        }
      }
      unsigned char* to = &reduced[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c)
        to[c] = alpha > 0 ? static_cast<unsigned char>(std::lround(colour[c] / alpha)) : 0;
      to[3] = static_cast<unsigned char>(std::lround(alpha / ((y1 - y0) * (x1 - x0))));
    }
  }
  // Replaced last, since the loops index the old pixels with the old dimensions. The reference
  // size stays as it was.
  sprite.width = width;
  sprite.height = height;
  sprite.rgba = std::move(reduced);
}

bool ApplySlices(const fs::path& slicesFile, std::vector<AtlasSprite>& sprites) {
  // The false turns exceptions off: broken JSON gives a discarded value, which the object check
  // below rejects.
  const nlohmann::json slices = nlohmann::json::parse(ReadText(slicesFile), nullptr, false);
  if (!slices.is_object()) {
    log::Error(slicesFile.string() + ": not a JSON object of sprite names to borders");
    return false;
  }
  for (const auto& [name, border] : slices.items()) {
    auto sprite = std::find_if(sprites.begin(), sprites.end(),
                               [&](const AtlasSprite& s) { return s.name == name; });
    if (sprite == sprites.end()) {
      log::Error(slicesFile.string() + ": \"" + name + "\" is no picture of the UI art");
      return false;
    }
    if (!IsWholeBorder(border)) {
      log::Error(slicesFile.string() + ": \"" + name +
                 "\" needs [left, bottom, right, top] as whole numbers from 0");
      return false;
    }
    for (size_t side = 0; side < 4; ++side) sprite->border[side] = border[side].get<int>();
    const std::array<int, 4>& b = sprite->border;
    // Opposite borders may meet but not overlap: on a sprite 40 units wide, 20 + 20 passes and 21
    // + 20 is refused. Borders set before a refusal remain on their sprites.
    if (b[0] + b[2] > sprite->size[0] || b[1] + b[3] > sprite->size[1]) {
      log::Error(slicesFile.string() + ": the borders of \"" + name + "\" do not fit inside its " +
                 std::to_string(sprite->size[0]) + "x" + std::to_string(sprite->size[1]));
      return false;
    }
  }
  return true;
}

// Spreads colour outwards one pixel per ring and leaves every alpha as it is, so the picture looks
// the same when drawn unfiltered.
void BleedColourIntoClear(AtlasSprite& sprite) {
  const int w = sprite.width;
  const int h = sprite.height;
  std::vector<unsigned char>& px = sprite.rgba;
  std::vector<char> known(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < known.size(); ++i) known[i] = px[i * 4 + 3] > 0 ? 1 : 0;
  // A few rings are enough: bilinear filtering at any mip level the UI uses reaches one or two.
  for (int ring = 0; ring < 4; ++ring) {
    // Pixels coloured in this ring count as known only from the next one. Marking them at once
    // would drag colour along the scan direction, right and down.
    std::vector<char> next = known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t at = static_cast<size_t>(y) * w + x;
        if (known[at]) continue;
        int sum[3] = {0, 0, 0};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t near = static_cast<size_t>(ny) * w + nx;
            if (!known[near]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += px[near * 4 + c];
            ++count;
          }
        }
        // No known neighbour yet, so a later ring may reach it. Clear pixels more than four steps
        // from any visible one keep their old colour.
        if (count == 0) continue;
        for (int c = 0; c < 3; ++c) px[at * 4 + c] = static_cast<unsigned char>(sum[c] / count);
        next[at] = 1;
      }
    }
    known.swap(next);
  }
}

std::optional<PackedAtlas> PackAtlas(std::vector<AtlasSprite>& sprites, int scale) {
  // Widths are powers of two; heights are steps of 256 up to the width, so a large atlas need
  // not double its memory for the last few pictures. Smallest area first.
  std::vector<std::pair<int, int>> sizes;
  for (int width = 256; width <= kAtlasMaxSize; width *= 2) {
    for (int height = 256; height <= width; height += 256) sizes.emplace_back(width, height);
  }
  // Equal areas keep the order in which they were listed, narrower first: 512x512 is tried before
  // 1024x256.
  std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
    return a.first * a.second < b.first * b.second;
  });
  for (const auto& [width, height] : sizes) {
    // Bottom-left first, then best fit, which fills a nearly full atlas more tightly.
    if (!TryPack(sprites, width, height, STBRP_HEURISTIC_Skyline_BL_sortHeight) &&
        !TryPack(sprites, width, height, STBRP_HEURISTIC_Skyline_BF_sortHeight)) {
      continue;
    }
    // Starts fully transparent, so the gaps between pictures stay clear.
    PackedAtlas atlas{width, height, scale,
                      std::vector<unsigned char>(static_cast<size_t>(width) * height * 4, 0)};
    for (const AtlasSprite& sprite : sprites) BlitExtruded(sprite, atlas);
    return atlas;
  }
  log::Error("the UI pictures do not fit in a " + std::to_string(kAtlasMaxSize) + " square atlas");
  return std::nullopt;
}

bool WriteAtlasPng(const PackedAtlas& atlas, const fs::path& file) {
  fs::create_directories(file.parent_path());
  if (stbi_write_png(file.string().c_str(), atlas.width, atlas.height, 4, atlas.rgba.data(),
                     atlas.width * 4) == 0) {
    log::Error(file.string() + ": cannot write the atlas picture");
    return false;
  }
  return true;
}

bool WriteAtlasJson(const PackedAtlas& atlas, const std::vector<AtlasSprite>& sprites,
                    const fs::path& file) {
  // Made an object explicitly, so that a list without sprites is written as {} and not as null.
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  std::vector<const AtlasSprite*> byName;
  for (const AtlasSprite& sprite : sprites) byName.push_back(&sprite);
  // Sorts pointers, which leaves the caller's sprites and their pixels in place. The ordered table
  // keeps insertion order, so rows come out by name.
  std::sort(byName.begin(), byName.end(),
            [](const AtlasSprite* a, const AtlasSprite* b) { return a->name < b->name; });
  for (const AtlasSprite* sprite : byName) {
    table[sprite->name] = {{"x", sprite->x},       {"y", sprite->y},
                           {"w", sprite->width},   {"h", sprite->height},
                           {"size", sprite->size}, {"border", sprite->border}};
  }
  const nlohmann::ordered_json document = {
      {"width", atlas.width}, {"height", atlas.height}, {"scale", atlas.scale}, {"sprites", table}};
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << document.dump(1) << '\n';
  if (!out) log::Error(file.string() + ": cannot write the atlas table");
  return static_cast<bool>(out);
}

bool WriteContactSheet(const PackedAtlas& atlas, const fs::path& file) {
  constexpr int kTile = 16;  // sheet pixels per checker square
  const float peach[3] = {0xFC, 0xDB, 0xBD};
  const float slate[3] = {0x8E, 0x96, 0xAE};
  // At reference size: each sheet pixel is the mean of scale x scale atlas pixels, composited
  // over the checker.
  const int scale = atlas.scale;
  // Divides evenly, because PackAtlas gives widths and heights that are multiples of 256 and the
  // scales made are 1 and 2.
  const int width = atlas.width / scale;
  const int height = atlas.height / scale;
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel (20, 5) lies in square (1, 0), whose sum is odd, so it is slate.
      const float* ground = ((x / kTile + y / kTile) % 2 == 0) ? peach : slate;
      float colour[3] = {0, 0, 0};
      for (int sy = 0; sy < scale; ++sy) {
        for (int sx = 0; sx < scale; ++sx) {
          const size_t at = (static_cast<size_t>(y * scale + sy) * atlas.width +
                             static_cast<size_t>(x * scale + sx)) *
                            4;
          // Each atlas pixel is composited before averaging. With two opaque white and two clear
          // pixels over peach, red is (255 + 255 + 252 + 252) / 4 = 253.5, rounded to 254.
          const float alpha = atlas.rgba[at + 3] / 255.0f;
          for (int c = 0; c < 3; ++c)
            colour[c] += atlas.rgba[at + c] * alpha + ground[c] * (1 - alpha);
        }
      }
      for (int c = 0; c < 3; ++c) {
        sheet[(static_cast<size_t>(y) * width + x) * 3 + c] =
            static_cast<unsigned char>(std::lround(colour[c] / (scale * scale)));
      }
    }
  }
  fs::create_directories(file.parent_path());
  return stbi_write_png(file.string().c_str(), width, height, 3, sheet.data(), width * 3) != 0;
}

}  // namespace marivex::tools
