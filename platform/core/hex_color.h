#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace marivex {

// "#RRGGBB" or "#RRGGBBAA" (alpha 1 when left out) as a colour from 0 to 1; false, leaving
// `color` alone, for any other text.
bool ParseHexColor(std::string_view text, glm::vec4& color);

}  // namespace marivex
