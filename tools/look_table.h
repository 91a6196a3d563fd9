#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "tools/image_canvas.h"

// What the look files share: a table of colour fields by item name, with a made-up look for a
// name the table does not know.
namespace marivex::tools {

using SurfaceField = Rgba (*)(glm::vec2 uv);
using SurfaceTable = std::map<std::string, SurfaceField, std::less<>>;
using NamedField = Rgba (*)(std::string_view name, glm::vec2 uv);

inline Rgba Opaque(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

// The field of `name` at `uv`, or `named(name, uv)` when the table has no such name.
inline Rgba FieldOrNamed(const SurfaceTable& table, std::string_view name, glm::vec2 uv,
                         NamedField named) {
  const auto it = table.find(name);
  return it == table.end() ? named(name, uv) : it->second(uv);
}

// A number fixed by a name, to seed the look of an item nobody drew.
inline int NameSeed(std::string_view name) {
  unsigned seed = 0;
  for (const char c : name) seed = seed * 31u + static_cast<unsigned char>(c);
  return static_cast<int>(seed & 0x7fffffff);
}

}  // namespace marivex::tools
