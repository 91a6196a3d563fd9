#pragma once

#include "app/marivex_options.h"
#include "platform/gfx/render_backend.h"
#include "run/run_host.h"

namespace marivex {

// Draws the run world and the objects that outlive it.
void DrawRunScenes(RenderBackend& backend, RunHost& host);

// `marivex --headless`: the game with no window, sound or GPU, on a fixed frame time; prints a
// summary as JSON.
int RunHeadless(const MarivexOptions& options);

}  // namespace marivex
