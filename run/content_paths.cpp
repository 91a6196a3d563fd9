/*
 * An empty override path means none is set, and each call resolves the folder afresh, so a later
 * SetContentRoot affects only later calls.
 */
#include "run/content_paths.h"

namespace marivex {
namespace {

std::filesystem::path& Override() {
  static std::filesystem::path root;
  return root;
}

}  // namespace

std::filesystem::path ContentRoot() {
  if (!Override().empty()) return Override();
#ifdef MARIVEX_CONTENT_DIR
  if (std::filesystem::exists(MARIVEX_CONTENT_DIR)) return MARIVEX_CONTENT_DIR;
#endif
  return "content";
}

void SetContentRoot(const std::filesystem::path& root) {
  Override() = root;
}

}  // namespace marivex
