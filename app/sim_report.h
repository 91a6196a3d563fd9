#pragma once

#include <filesystem>
#include <string>

#include "app/sim_days.h"

namespace marivex {

// The balancing report of simulated days: "index.html" in `folder` (made if missing) with its
// table and three plots beside it as SVG files: coins per day by source with the spending, the
// day each item was owned, and the share of runs still rolling after a time. The page has its
// style inline, no script, and links its plots by relative paths, so the folder can be moved.
// False with `error` naming the file that could not be written.
bool WriteBalanceReport(const DaysResult& result, const DaysOptions& options,
                        const std::filesystem::path& folder, std::string& error);

}  // namespace marivex
