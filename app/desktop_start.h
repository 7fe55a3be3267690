#pragma once

// Starting the game on the desktop: a window on the display, or the offscreen video driver.
//
// A desktop run is run_game drawn into the window, in real time (frame_loop.h): each frame's
// step is the clock's, paced by vsync or the frame cap; the same scripts, their `advance` in
// game seconds. On top it has the sound device (OpenAL Soft; with no device, one line and silence),
// full-screen videos shown with their sound, keyboard, game controllers, mouse and touch
// (DesktopInput, fed by the window's events and updated once a frame), the gamepads' rumble for
// the Device's vibration, and the display's refresh rates for the adaptive-performance service.
// An offscreen run has no sound device, so that it runs the same on a machine without one.

#include <filesystem>
#include <ostream>

#include "app/runner/game_runner.h"

namespace platform {

// Whether a display can be reached for a window.
bool desktop_display_available();

// Runs like run_game, drawn into a window (or offscreen, with no display at all). Without
// a script or a run time, a window runs until it is closed and an offscreen run for the
// default run time. Returns 2 with one line on `err` when the window cannot be opened. With
// `record`, what the player did is written there as a scenario script when the run ends, under
// the command line that replays it headless; a recording that cannot be written is one line on
// `err` and exit code 2. A recorded run keeps the fixed step, held to its time on the clock,
// and the simulated adaptive-performance device, whose frame times are the fixed step's, so
// that its replay takes the same steps and settles on the same quality.
int run_desktop(GameRunOptions options, bool offscreen, std::ostream& out, std::ostream& err,
                const std::filesystem::path& record = {});

}  // namespace platform
