/*
 * Finds the service key in the first source that is set, checks its form and returns it decoded;
 * with no source set, it creates a key file in the data folder and reads that.
 */
#include "server/service_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "net/signature.h"

namespace marivex::service {
namespace {

// Trailing line ends and spaces are dropped, since text files usually end in a newline, and
// capitals are lowered before the check. The error names the source but not the text, which keeps
// a mistyped key out of logs.
std::string KeyFromHex(std::string text, const std::string& where) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!net::IsSecretText(lower)) {
    throw std::runtime_error(where + " must hold a key of 64 hexadecimal digits");
  }
  return *net::HexToBytes(lower);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the service key in " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a fresh key with owner-only permissions; another instance that got there first wins.
void CreateKeyFile(const std::filesystem::path& path) {
  // O_EXCL makes the test for an existing file and its creation one step, so an existing key is
  // not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    if (errno == EEXIST) return;
    throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  }
  const std::string text = net::RandomHex(32) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    // A partial file would otherwise be taken for the key on the next start.
    std::filesystem::remove(path);
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

std::string LoadServiceKey(const std::optional<std::filesystem::path>& keyFile,
                           const std::filesystem::path& dataFolder) {
  if (keyFile) return KeyFromHex(ReadFile(*keyFile), keyFile->string());
  // An empty variable counts as unset.
  if (const char* env = std::getenv("MARIVEX_SERVICE_KEY"); env != nullptr && *env != '\0') {
    return KeyFromHex(env, "MARIVEX_SERVICE_KEY");
  }
  std::filesystem::create_directories(dataFolder);
  const std::filesystem::path path = dataFolder / "service.key";
  CreateKeyFile(path);
  // Reading the file back gives new and existing keys the same check.
  return KeyFromHex(ReadFile(path), path.string());
}

}  // namespace marivex::service
