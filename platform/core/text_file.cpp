#include "platform/core/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace marivex {

bool IsRegularFile(const std::filesystem::path& file, std::string& error) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(file, failure);
  if (!std::filesystem::exists(status)) {
    error = "cannot be read: no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = std::filesystem::is_directory(status) ? "cannot be read: is a folder, not a file"
                                                  : "cannot be read: not a regular file";
    return false;
  }
  return true;
}

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  if (!IsRegularFile(file, error)) return false;
  errno = 0;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    error = std::string("cannot be read: ") + (errno != 0 ? std::strerror(errno) : "not opened");
    return false;
  }
  // istream::read turns a failing read (EISDIR, EIO) into badbit instead of throwing, as no
  // exceptions() are enabled; only a read that ends at the end of the file is whole.
  std::string contents;
  char buffer[1 << 16];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
    contents.append(buffer, static_cast<std::size_t>(stream.gcount()));
  if (stream.bad() || !stream.eof()) {
    error = "cannot be read: the read failed";
    return false;
  }
  text = std::move(contents);
  return true;
}

}  // namespace marivex
