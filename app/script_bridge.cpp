/*
 * Turns a script file into a runner; `status` is written only on failure, so callers set it to 0
 * first to tell a broken script from none.
 */
#include "app/script_bridge.h"

#include <iostream>

#include "app/marivex_options.h"

namespace marivex {

std::optional<ScriptRunner> LoadScript(const std::string& file, int& status) {
  if (file.empty()) return std::nullopt;
  ScriptParse parse = LoadInputScript(file);
  if (!parse.ok()) {
    std::cerr << "marivex: script " << file << ": " << parse.error << "\n";
    status = kExitUsage;
    return std::nullopt;
  }
  return ScriptRunner(std::move(parse.commands));
}

}  // namespace marivex
