#include "platform/ui/sprite_atlas.h"

#include "platform/ui/json_reader.h"

#include <stb_image.h>

#include <nlohmann/json.hpp>

namespace marivex::ui {

namespace {

bool ReadPair(const nlohmann::json& value, glm::vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// Unlike ReadPair, which writes only once both values are known to be numbers, this writes as it
// goes: [1, 2, "x", 4] fails with two components already replaced, so `out` counts only on true.
bool ReadFour(const nlohmann::json& value, glm::vec4& out) {
  if (!value.is_array() || value.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return false;
    out[static_cast<int>(i)] = value[i].get<float>();
  }
  return true;
}

}  // namespace

std::string_view SpriteAtlas::FileStemFor(float scaleFactor) {
  return scaleFactor <= 1.0f ? "atlas@1x" : "atlas";
}

bool SpriteAtlas::Load(const std::filesystem::path& folder, bool readPixels, std::string& error,
                       std::string_view stem) {
  folder_ = folder;
  const std::string name(stem);
  const std::filesystem::path jsonFile = folder / (name + ".json");
  std::string text;
  if (!ReadFileText(jsonFile, text)) {
    error = jsonFile.string() + ": cannot be read";
    return false;
  }
  if (!Parse(text, jsonFile.string(), error)) return false;
  if (!readPixels) return true;
  const std::filesystem::path pngFile = folder / (name + ".png");
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(pngFile.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    error = pngFile.string() + ": not a picture (" + stbi_failure_reason() + ")";
    return false;
  }
  rgba_.reset(pixels);
  rgbaSize_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (width != width_ || height != height_) {
    error = pngFile.string() + ": is " + std::to_string(width) + " x " + std::to_string(height) +
            " but " + jsonFile.filename().string() + " says " + std::to_string(width_) + " x " +
            std::to_string(height_);
    ReleasePixels();
    return false;
  }
  MarkFlatSprites();
  return true;
}

void SpriteAtlas::MarkFlatSprites() {
  for (auto& [name, sprite] : sprites_) {
    const glm::ivec4 area = sprite.pixels;
    bool white = area.z > 0 && area.w > 0 && area.x >= 0 && area.y >= 0 &&
                 area.x + area.z <= width_ && area.y + area.w <= height_;
    for (int y = area.y; white && y < area.y + area.w; ++y) {
      const std::uint8_t* row = rgba_.get() + (static_cast<std::size_t>(y) * width_ + area.x) * 4;
      for (int x = 0; white && x < area.z * 4; ++x) white = row[x] == 255;
    }
    sprite.flat = white;
  }
}

bool SpriteAtlas::Parse(std::string_view json, std::string_view origin, std::string& error) {
  const std::string where(origin);
  // The final false turns exceptions off: malformed text gives a discarded value, which the next
  // check catches.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    error = where + ": not a JSON object";
    return false;
  }
  if (!document.contains("width") || !document["width"].is_number_integer() ||
      !document.contains("height") || !document["height"].is_number_integer() ||
      !document.contains("sprites") || !document["sprites"].is_object()) {
    error = where + ": needs \"width\", \"height\" and \"sprites\"";
    return false;
  }
  width_ = document["width"].get<int>();
  height_ = document["height"].get<int>();
  scale_ = document.value("scale", 1.0f);
  if (width_ <= 0 || height_ <= 0) {
    error = where + ": the atlas has no area";
    return false;
  }
  sprites_.clear();
  for (const auto& [name, entry] : document["sprites"].items()) {
    Sprite sprite;
    sprite.name = name;
    const char* const fields[] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
      if (!entry.contains(fields[i]) || !entry[fields[i]].is_number_integer()) {
        error = where + ": sprite \"" + name + "\" needs an integer \"" + fields[i] + "\"";
        return false;
      }
      // Indices 0 to 3 of the vector are x, y, z and w, so the width lands in z and the height in
      // w.
      sprite.pixels[i] = entry[fields[i]].get<int>();
    }
    // Touching the far edge is allowed: in an atlas 256 wide, x 160 with width 96 ends at 256 and
    // passes, while x 161 is refused.
    if (sprite.pixels.x < 0 || sprite.pixels.y < 0 || sprite.pixels.z <= 0 ||
        sprite.pixels.w <= 0 || sprite.pixels.x + sprite.pixels.z > width_ ||
        sprite.pixels.y + sprite.pixels.w > height_) {
      error = where + ": sprite \"" + name + "\" lies outside the atlas";
      return false;
    }
    // This is the size when the entry gives none: 96 pixels at scale 2 make 48 units. A "size" in
    // the entry replaces it.
    sprite.size = glm::vec2(sprite.pixels.z, sprite.pixels.w) / scale_;
    if (entry.contains("size") && !ReadPair(entry["size"], sprite.size)) {
      error = where + ": sprite \"" + name + "\" has a \"size\" that is not [w, h]";
      return false;
    }
    if (entry.contains("border") && !ReadFour(entry["border"], sprite.border)) {
      error = where + ": sprite \"" + name + "\" has a \"border\" that is not [l, b, r, t]";
      return false;
    }
    const glm::vec2 atlasSize(static_cast<float>(width_), static_cast<float>(height_));
    // In an atlas 256 wide, x 64 with width 96 runs from u 0.25 to 0.625.
    sprite.uvMin = glm::vec2(sprite.pixels.x, sprite.pixels.y) / atlasSize;
    sprite.uvMax =
        glm::vec2(sprite.pixels.x + sprite.pixels.z, sprite.pixels.y + sprite.pixels.w) / atlasSize;
    sprites_.emplace(name, std::move(sprite));
  }
  return true;
}

void SpriteAtlas::FreePixels::operator()(std::uint8_t* pixels) const {
  stbi_image_free(pixels);
}

// The transparent hash and comparison let the map be searched without building a std::string. The
// result points into sprites_, so it must not be kept across a Load or Parse that refills the map.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  const auto it = sprites_.find(name);
  return it != sprites_.end() ? &it->second : nullptr;
}

}  // namespace marivex::ui
