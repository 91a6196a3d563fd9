// The window host of a build without the window (-DMARIVEX_BUILD_WINDOW=OFF).

#include <iostream>

#include "app/window_host.h"

namespace marivex {

int RunWindow(const MarivexOptions& /*options*/) {
  std::cerr << "marivex: this build has no window; play with --headless\n";
  return kExitNoWindow;
}

}  // namespace marivex
