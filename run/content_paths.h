#pragma once

#include <filesystem>

namespace marivex {

// The folder of authored content: --content when given, else the source tree's content/ (the
// build bakes its path in), else "content" next to the working directory.
std::filesystem::path ContentRoot();
void SetContentRoot(const std::filesystem::path& root);

}  // namespace marivex
