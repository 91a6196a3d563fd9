/*
 * Checks a resource path segment by segment in one pass and stops at the first broken rule.
 */
#include "platform/gfx/resource_loader.h"

namespace marivex {

bool IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // The "<=" gives a trailing slash one last empty segment: for "a/" start becomes 2, equal to the
  // size, and the path is refused.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (const char c : segment) {
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace marivex
