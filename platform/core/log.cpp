/*
 * Passes both kinds of line through Write, which looks up one process-wide sink at each call.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>

namespace marivex::log {
namespace {

// Built on first use, so a static initialiser elsewhere can already log.
Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

void Write(Level level, std::string_view line) {
  if (const Sink& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  // The length is passed because a string_view need not end in a null.
  std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "",
               static_cast<int>(line.size()), line.data());
}

}  // namespace

void Info(std::string_view line) {
  Write(Level::Info, line);
}
void Error(std::string_view line) {
  Write(Level::Error, line);
}

Sink SetSink(Sink sink) {
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace marivex::log
