// The desktop run keeps game time with the clock whatever the frame rate: drawing held slow or
// fast, a number of seconds on the clock is as many seconds of game time, and a stall costs
// the game at most one capped step.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/runner/game_runner.h"
#include "platform/core/engine.h"
#include "tests/desktop/offscreen_run.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"

namespace platform {
namespace {

// Each case runs the game offscreen on a TestClock that SlowDrawing moves on by the cost of a
// frame whenever it renders. The run goes on until that clock reads five seconds, and the finished
// callback then takes the engine's own time for comparison. The test and the run share the clock
// and the captured results by reference, so these have to outlive the run.
const std::filesystem::path kContent = ARMY_RUNNER_TEST_DIR;

// Drawing a frame takes `frame_seconds` on the clock; frame `stall_frame` takes
// `stall_seconds` more.
class SlowDrawing final : public EngineSystem {
public:
    SlowDrawing(TestClock& clock, double frame_seconds, int stall_frame, double stall_seconds)
        : clock_(clock),
          frame_seconds_(frame_seconds),
          stall_frame_(stall_frame),
          stall_seconds_(stall_seconds) {}

    void render(Engine& engine) override {
        // The step is read before the clock moves, so the time spent drawing a frame shows up in a
        // later frame's delta, not in this one's.
        longest_step_ = std::max(longest_step_, engine.time().unscaled_delta());
        clock_.pass(frame_seconds_ + (frame_ == stall_frame_ ? stall_seconds_ : 0.0));
        ++frame_;
    }

    float longest_step() const { return longest_step_; }

private:
    TestClock& clock_;
    double frame_seconds_;
    int stall_frame_;
    double stall_seconds_;
    int frame_ = 0;
    float longest_step_ = 0.0f;
};

struct Case {
    const char* name;
    double frame_seconds;
    int stall_frame;
    double stall_seconds;
};

class RealTime : public ::testing::TestWithParam<Case> {};

TEST_P(RealTime, GameTimeFollowsTheClock) {
    const Case& c = GetParam();
    constexpr double kClockSeconds = 5.0;
    test_support::TempDir dir;
    TestClock clock;
    GameRunOptions options;
    options.content_dir = kContent;
    options.build_list = kContent / "plain_scenes" / "build_list.json";
    options.data_dir = dir.path() / "data";
    options.clock = &clock;
    // The clock ends the run, not a number of frames: five seconds are some 100 frames at 1/20 s
    // but some 1000 at 1/200 s.
    options.keep_running = [&clock] { return clock.now() < kClockSeconds; };
    SlowDrawing* drawing = nullptr;
    options.install_presentation = [&](Engine& engine) {
        drawing = &engine.add_system(
            std::make_unique<SlowDrawing>(clock, c.frame_seconds, c.stall_frame, c.stall_seconds));
    };
    double game_seconds = 0.0;
    options.finished = [&game_seconds](Engine& engine) {
        game_seconds = engine.time().real_time();
    };
    const OffscreenRun run = run_offscreen(options);
    if (run.no_context()) {
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << run.err;
    }
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_NE(drawing, nullptr);

    constexpr float kMaxStep = 0.1f;
    // A stall's own time is taken off and one capped step put back: 5.0 - 2.0 + 0.1 = 3.1 s. The
    // leeway of 2 percent covers the part of a frame by which a run can pass the five seconds.
    const double expected =
        kClockSeconds - c.stall_seconds + (c.stall_seconds > 0.0 ? kMaxStep : 0.0);
    EXPECT_NEAR(game_seconds, expected, 0.02 * expected)
        << "clock " << clock.now() << " s, game " << game_seconds << " s";
    if (c.stall_seconds > 0.0) {
        EXPECT_FLOAT_EQ(drawing->longest_step(), kMaxStep) << "the stall is one capped step";
    }
}

// Frames are counted from 0, so a stall frame of -1 matches none. The slow case's 0.05 s frames
// stay below the 0.1 s cap and so lose no time.
INSTANTIATE_TEST_SUITE_P(Drawing, RealTime,
                         ::testing::Values(Case{"slow", 1.0 / 20.0, -1, 0.0},
                                           Case{"fast", 1.0 / 200.0, -1, 0.0},
                                           Case{"stalled_once", 1.0 / 60.0, 30, 2.0}),
                         test_support::CaseName{});

}  // namespace
}  // namespace platform
