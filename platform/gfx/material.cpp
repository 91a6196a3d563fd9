/*
 * Keeps named shader values in a flat list that is searched from the front. Setters go through
 * FindOrAdd, which reuses an entry of the same name, so a name appears once. The entry's kind says
 * which of its value fields counts, and a getter for another kind returns its default.
 */
#include "platform/gfx/material.h"

namespace marivex {

// The pointer is good only until the list next grows or is cleared.
const MaterialProperties::Entry* MaterialProperties::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

MaterialProperties::Entry& MaterialProperties::FindOrAdd(std::string_view name, Kind kind) {
  for (Entry& entry : entries_) {
    if (entry.name == name) {
      entry.kind = kind;
      // All values are reset, so replacing a texture with a colour also lets go of the texture.
      entry.texture.reset();
      entry.color = glm::vec4(1.0f);
      entry.value = 0;
      return entry;
    }
  }
  // A new entry can move the others in memory, so the setters use the returned reference at once.
  Entry& added = entries_.emplace_back();
  added.name.assign(name);
  added.kind = kind;
  return added;
}

void MaterialProperties::SetTexture(std::string_view name, TexturePtr texture) {
  FindOrAdd(name, Kind::Texture).texture = std::move(texture);
}

void MaterialProperties::SetColor(std::string_view name, glm::vec4 color) {
  FindOrAdd(name, Kind::Color).color = color;
}

void MaterialProperties::SetFloat(std::string_view name, float value) {
  FindOrAdd(name, Kind::Float).value = value;
}

bool MaterialProperties::HasTexture(std::string_view name) const {
  const Entry* entry = Find(name);
  // True also for a texture set to null, which GetTexture alone cannot tell from a missing one.
  return entry != nullptr && entry->kind == Kind::Texture;
}

bool MaterialProperties::HasColor(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->kind == Kind::Color;
}

bool MaterialProperties::HasFloat(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->kind == Kind::Float;
}

TexturePtr MaterialProperties::GetTexture(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->kind == Kind::Texture ? entry->texture : nullptr;
}

glm::vec4 MaterialProperties::GetColor(std::string_view name) const {
  const Entry* entry = Find(name);
  // A name set as the float 0.5 reads as white here.
  return entry != nullptr && entry->kind == Kind::Color ? entry->color : glm::vec4(1.0f);
}

float MaterialProperties::GetFloat(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->kind == Kind::Float ? entry->value : 0.0f;
}

Material::Material(std::string shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)) {}

}  // namespace marivex
