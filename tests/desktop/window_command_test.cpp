// A script resizes the window as a player does, offscreen too, out of the full screen the game
// asked for, and the game's Screen follows it.

#include <gtest/gtest.h>

#include <string>

#include "app/runner/game_runner.h"
#include "platform/core/engine.h"
#include "platform/services/screen.h"
#include "tests/desktop/offscreen_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"

namespace platform {
namespace {

// Runs the game offscreen with a script that resizes the window, then checks the size and mode its
// Screen reports. The finished callback copies those values into locals, which are compared after
// the run has returned.
const std::filesystem::path kContent = ARMY_RUNNER_TEST_DIR;

TEST(DesktopRun, AScriptsWindowCommandResizesTheWindowAndTheScreenFollows) {
    test_support::TempDir dir;
    GameRunOptions options;
    options.content_dir = kContent;
    options.build_list = kContent / "plain_scenes" / "build_list.json";
    options.data_dir = dir.path() / "data";
    TestClock clock;
    options.clock = &clock;
    options.script = dir.write("resize.script", "frames 2\nwindow 320 240\nframes 2\n");
    // Starts in full screen, so the script's window command has to leave that mode as well as
    // change the size.
    options.install_presentation = [](Engine& engine) { Screen::of(engine).set_full_screen(true); };
    int width = 0;
    int height = 0;
    // Starting values that would fail the checks below if the finished callback never ran.
    bool full_screen = true;
    options.finished = [&](Engine& engine) {
        width = Screen::of(engine).width();
        height = Screen::of(engine).height();
        full_screen = Screen::of(engine).full_screen();
    };
    const OffscreenRun run = run_offscreen(options);
    // Tested before the exit code, so a machine without a context skips instead of failing.
    if (run.no_context()) {
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << run.err;
    }
    EXPECT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("window 320 240"), std::string::npos) << run.out;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_FALSE(full_screen);
}

}  // namespace
}  // namespace platform
