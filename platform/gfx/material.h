#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/texture.h"

namespace marivex {

// Named texture, colour and float values ("_MainTex", "_Color", ...). A name holds
// one kind of value; setting another kind under the same name replaces it.
class MaterialProperties {
 public:
  enum class Kind { Texture, Color, Float };

  void SetTexture(std::string_view name, TexturePtr texture);
  void SetColor(std::string_view name, glm::vec4 color);
  void SetFloat(std::string_view name, float value);

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  bool HasTexture(std::string_view name) const;
  bool HasColor(std::string_view name) const;
  bool HasFloat(std::string_view name) const;
  // Missing values read as no texture, white and 0.
  TexturePtr GetTexture(std::string_view name) const;
  glm::vec4 GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    Kind kind = Kind::Float;
    TexturePtr texture;
    glm::vec4 color{1.0f};
    float value = 0;
  };
  const Entry* Find(std::string_view name) const;
  Entry& FindOrAdd(std::string_view name, Kind kind);

  std::vector<Entry> entries_;
};

// A shader and the values it reads. Materials are shared between renderers; a per-object change
// goes into the renderer's MaterialPropertyBlock instead. The properties a material has are the
// ones its maker declared by setting them.
class Material {
 public:
  explicit Material(std::string shader = "Standard", std::string name = "");

  const std::string& shader() const { return shader_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool HasProperty(std::string_view property) const { return properties_.Has(property); }
  void SetTexture(std::string_view property, TexturePtr texture) {
    properties_.SetTexture(property, std::move(texture));
  }
  void SetColor(std::string_view property, glm::vec4 color) {
    properties_.SetColor(property, color);
  }
  void SetFloat(std::string_view property, float value) { properties_.SetFloat(property, value); }
  TexturePtr GetTexture(std::string_view property) const {
    return properties_.GetTexture(property);
  }
  glm::vec4 GetColor(std::string_view property) const { return properties_.GetColor(property); }
  float GetFloat(std::string_view property) const { return properties_.GetFloat(property); }
  const MaterialProperties& properties() const { return properties_; }

 private:
  std::string shader_;
  std::string name_;
  MaterialProperties properties_;
};

using MaterialPtr = std::shared_ptr<Material>;

// A bright band drawn across a mesh, running from the lower left to the upper right of the view:
// its centre across the mesh (-1 at one edge of its bounding sphere, 1 at the other) and its
// strength (0: no band, 1: full).
inline constexpr std::string_view kSweepPosition = "_SweepPosition";
inline constexpr std::string_view kSweepStrength = "_SweepStrength";

// Per-object overrides of a material's values, held by one renderer; the shared material is left
// as it is.
class MaterialPropertyBlock {
 public:
  void SetTexture(std::string_view property, TexturePtr texture) {
    properties_.SetTexture(property, std::move(texture));
  }
  void SetColor(std::string_view property, glm::vec4 color) {
    properties_.SetColor(property, color);
  }
  void SetFloat(std::string_view property, float value) { properties_.SetFloat(property, value); }
  bool HasProperty(std::string_view property) const { return properties_.Has(property); }
  TexturePtr GetTexture(std::string_view property) const {
    return properties_.GetTexture(property);
  }
  glm::vec4 GetColor(std::string_view property) const { return properties_.GetColor(property); }
  float GetFloat(std::string_view property) const { return properties_.GetFloat(property); }
  const MaterialProperties& properties() const { return properties_; }
  bool empty() const { return properties_.empty(); }
  void Clear() { properties_.Clear(); }

 private:
  MaterialProperties properties_;
};

}  // namespace marivex
