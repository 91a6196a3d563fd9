#pragma once

#include <filesystem>
#include <string>

namespace marivex {

// Reads a whole file into `text`. A path that is missing, a folder, unreadable or fails while
// being read gives false and the reason in `error` (never an exception), so every reader of
// authored content can name the file it could not read.
// True when `file` is a regular file; else false and why (missing, a folder, ...) in `error`.
bool IsRegularFile(const std::filesystem::path& file, std::string& error);

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace marivex
