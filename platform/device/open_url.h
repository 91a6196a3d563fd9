#pragma once

#include <string>
#include <string_view>

namespace marivex::device {

// What became of a request to open a page in the user's browser.
enum class OpenUrlResult {
  Opened,   // handed to the desktop's opener, which runs on by itself
  Logged,   // nothing here can open it (no desktop or no opener): the address went to the log
  Refused,  // not a web or store address, or it holds characters no address has
};

// Opens `url` in the desktop's browser through `opener` (a program looked up on PATH, given the
// address as its one argument, never through a shell). Only http, https and market addresses
// are opened, since settings and content are the only callers. `opener` empty: log only.
OpenUrlResult OpenURL(std::string_view url, const std::string& opener = "xdg-open");

}  // namespace marivex::device
