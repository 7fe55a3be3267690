#pragma once

// The desktop run drawn offscreen, with what it wrote kept. A machine with no offscreen OpenGL
// 3.3 context cannot run it; the test then skips:
//
//     const OffscreenRun run = run_offscreen(options);
//     if (run.no_context()) {
//         GTEST_SKIP() << run.err;
//     }

#include <sstream>
#include <string>
#include <utility>

#include "app/desktop_start.h"
#include "app/runner/game_runner.h"

namespace platform {

struct OffscreenRun {
    int code = 0;
    std::string out;
    std::string err;

    bool no_context() const { return code == 2 && err.find("OpenGL") != std::string::npos; }
};

inline OffscreenRun run_offscreen(GameRunOptions options) {
    std::ostringstream out;
    std::ostringstream err;
    OffscreenRun run;
    run.code = run_desktop(std::move(options), true, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace platform
