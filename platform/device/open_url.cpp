#include "platform/device/open_url.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/log.h"

extern char** environ;

namespace marivex::device {
namespace {

bool HasOpenableScheme(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "market://"}) {
    if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size()) return true;
  }
  return false;
}

// An address is printable ASCII with no spaces; anything else is not one we wrote.
bool IsPlainAddress(std::string_view url) {
  for (const char c : url) {
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

bool HasDesktop() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// Starts `opener url` without waiting for the browser; the opener's own exit is reaped so no
// zombie stays behind.
bool Spawn(const std::string& opener, const std::string& url) {
  pid_t child = 0;
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

OpenUrlResult OpenURL(std::string_view url, const std::string& opener) {
  if (!HasOpenableScheme(url) || !IsPlainAddress(url)) {
    log::Error("open URL: refused an address that is not a web or store page");
    return OpenUrlResult::Refused;
  }
  const std::string address(url);
  if (!opener.empty() && HasDesktop() && Spawn(opener, address)) return OpenUrlResult::Opened;
  log::Info("open URL: " + address);
  return OpenUrlResult::Logged;
}

}  // namespace marivex::device
