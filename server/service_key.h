#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace marivex::service {

// The service key every per-player secret is derived from, as raw bytes. In order: the file
// given by the operator (`keyFile`, which must hold 64 hex digits), the environment's
// MARIVEX_SERVICE_KEY (64 hex digits), or "<dataFolder>/service.key", made on first start from
// the system's random source with owner-only permissions. Every instance of one deployment must
// share the key. Throws with a reason when a given key is unusable.
std::string LoadServiceKey(const std::optional<std::filesystem::path>& keyFile,
                           const std::filesystem::path& dataFolder);

}  // namespace marivex::service
