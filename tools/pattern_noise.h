#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace marivex::tools {

// Smooth noise from about -1 to 1 over a unit square that tiles in x and y: `period` cells across
// the square at the first octave, each further octave twice as fine and half as strong.
float TileNoise(glm::vec2 uv, int period, int octaves, int seed);
// The same noise tiling in x only (y runs free), for pictures wrapped around a ball.
float WrapNoise(glm::vec2 uv, int period, int octaves, int seed);
// A number from 0 to 1 fixed by two integers and a seed: the same on every machine.
float Hash01(int x, int y, int seed);
// 0 below `edge0`, 1 above `edge1`, a smooth step between.
float SmoothStep(float edge0, float edge1, float x);
// Repeats `x` into [0, 1).
float Fract(float x);

}  // namespace marivex::tools
