#pragma once

#include <functional>
#include <string_view>

namespace marivex::log {

// The game's log has two kinds of line: plain lines and errors. Both go to stderr unless a
// sink is installed (tests install one to read what was logged).
enum class Level { Info, Error };

using Sink = std::function<void(Level, std::string_view)>;

void Info(std::string_view line);
void Error(std::string_view line);

// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
Sink SetSink(Sink sink);

}  // namespace marivex::log
