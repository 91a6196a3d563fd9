/*
 * Builds a material from its JSON text. ParseMaterial checks the member names, then takes the
 * shader, the optional color, the textures and the floats in that order, and the first problem
 * ends the parse with null and a reason. Textures are fetched through the loader passed in, so
 * parsing a material can load other resources.
 */
#include <algorithm>
#include <array>

#include "platform/files/json_fields.h"
#include "platform/files/resource_files.h"

namespace marivex {
namespace {

using nlohmann::json;

// ParseMaterial spells out the same names in its error text, so the two must change together.
constexpr std::array<std::string_view, 3> kShaders = {"Standard", "Unlit", "Particle"};

// Calls `read(property, value)` for each member of the object `key`, when there is one; stops at
// the first that fails.
template <class ReadProperty>
bool ReadProperties(const json& object, std::string_view key, const ReadProperty& read,
                    std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_object()) {
    error = "\"" + std::string(key) + "\" must be an object";
    return false;
  }
  for (const auto& [property, value] : it->items()) {
    // `read` has already set the error text when it returns false.
    if (!read(property, value)) return false;
  }
  return true;
}

bool ReadTextures(const json& object, Material& material, ResourceLoader& loader,
                  std::string& error) {
  const auto read = [&](const std::string& property, const json& value) {
    if (!value.is_string()) {
      error = "texture \"" + property + "\" must be a resource path";
      return false;
    }
    TexturePtr texture = loader.LoadTexture(value.get<std::string>());
    // One texture that cannot be loaded fails the whole material, rather than leaving the property
    // unset.
    if (!texture) {
      error = "texture \"" + property + "\" cannot be loaded";
      return false;
    }
    material.SetTexture(property, std::move(texture));
    return true;
  };
  return ReadProperties(object, "textures", read, error);
}

bool ReadFloats(const json& object, Material& material, std::string& error) {
  const auto read = [&](const std::string& property, const json& value) {
    // Whole numbers pass too, so 1 is as good as 1.0.
    if (!value.is_number()) {
      error = "float \"" + property + "\" must be a number";
      return false;
    }
    material.SetFloat(property, value.get<float>());
    return true;
  };
  return ReadProperties(object, "floats", read, error);
}

}  // namespace

MaterialPtr ParseMaterial(std::string_view text, std::string name, ResourceLoader& loader,
                          std::string& error) {
  json object;
  if (!json_fields::ParseObject(text, object, error) ||
      !json_fields::CheckKeys(object, {"shader", "color", "textures", "floats"}, error)) {
    return nullptr;
  }
  std::string shader;
  if (!json_fields::Read(object, "shader", shader, error)) return nullptr;
  // Also catches a missing "shader": Read then succeeds without touching the string, and the empty
  // text is not in the list.
  if (std::find(kShaders.begin(), kShaders.end(), shader) == kShaders.end()) {
    error = "\"shader\" must be Standard, Unlit or Particle";
    return nullptr;
  }
  auto material = std::make_shared<Material>(shader, std::move(name));
  // Without the member, SetColor is not called at all. The white start value never reaches the
  // material, since Read here either overwrites it or fails.
  if (object.contains("color")) {
    glm::vec4 color(1.0f);
    if (!json_fields::Read(object, "color", color, error)) return nullptr;
    material->SetColor("_Color", color);
  }
  if (!ReadTextures(object, *material, loader, error) || !ReadFloats(object, *material, error)) {
    return nullptr;
  }
  return material;
}

}  // namespace marivex
