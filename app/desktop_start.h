#pragma once

// Starting the game on the desktop: a window on the display, or the offscreen video driver.

#include <ostream>

#include "app/runner/headless_runner.h"

namespace platform {

// Whether a display can be reached for a window.
bool desktop_display_available();

// Runs like run_headless, drawn into a window (or offscreen, with no display at all). Without
// a script or a run time, a window runs until it is closed and an offscreen run for the
// default run time. Returns 2 with one line on `err` when the window cannot be opened.
int run_desktop(HeadlessOptions options, bool offscreen, std::ostream& out, std::ostream& err);

}  // namespace platform
