#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace marivex {

// An RGBA picture, rows from the top.
struct Picture {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<std::uint8_t> rgba;
};

// Reverses the order of the rows (OpenGL reads from the bottom, pictures are stored from the top).
void FlipRows(Picture& picture);

// Writes a PNG, creating the folder it goes in; false with `error` set when that fails.
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string& error);

// Reads a PNG as RGBA; an empty picture (0 x 0) when it cannot be read.
Picture ReadPng(const std::filesystem::path& file);

// A file name for a screenshot taken now in `folder`: "screenshot-YYYYMMDD-HHMMSS.png", with a
// number added when that name is taken.
std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder);

}  // namespace marivex
