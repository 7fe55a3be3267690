// The frame loop's pace in real time: vsync when the window gives it, else the frame cap (the
// game's target frame rate, else fps); a recorded run's fixed step held to its time on the
// clock; and a script's `advance` counted in game seconds.

#include "app/runner/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "app/runner/frame_window.h"
#include "app/runner/script.h"
#include "app/runner/script_runner.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"
#include "tests/support/test_clock.h"

namespace platform {
namespace {

// Presenting takes `present_seconds` of the clock; with vsync it waits for the next refresh.
class TestWindow final : public FrameWindow {
public:
    TestWindow(TestClock& clock, double present_seconds, bool gives_vsync, int refresh_rate)
        : clock_(clock),
          present_seconds_(present_seconds),
          gives_vsync_(gives_vsync),
          refresh_rate_(refresh_rate) {}

    // The drawing cost is charged first, then vsync rounds the clock up to the next whole multiple
    // of the refresh period. At 75 Hz a present begun at 0 is done at 0.001 s, and ceil(0.001 *
    // 75) = 1 period, so it returns at 1/75 s.
    void present() override {
        clock_.pass(present_seconds_);
        if (vsync_) {
            const double period = 1.0 / refresh_rate_;
            clock_.wait_until(std::ceil(clock_.now() / period) * period);
        }
    }
    void handle_events() override { ++events_handled_; }
    // What was asked and what was granted are kept apart: a refusal still records the request, and
    // the returned value tells the caller whether vsync sets the pace.
    bool set_vsync(bool on) override {
        asked_ = on;
        vsync_ = on && gives_vsync_;
        return vsync_;
    }

    std::optional<bool> asked() const { return asked_; }
    int events_handled() const { return events_handled_; }

private:
    // Borrowed, and shared with the frame loop, so the clock must outlive the window.
    TestClock& clock_;
    double present_seconds_;
    bool gives_vsync_;
    int refresh_rate_;
    bool vsync_ = false;
    std::optional<bool> asked_;
    int events_handled_ = 0;
};

struct PaceCase {
    const char* name;
    FramePace pace;
    bool vsync;
    bool window_gives_vsync;
    // 0 leaves the game's rate unset.
    int target_frame_rate;
    // In one second of the clock.
    int frames;
    // The last value passed to set_vsync; empty would mean that it was not called.
    std::optional<bool> vsync_asked;
};

class Pace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pace, FramesInASecondAndTheGameTimeTheyMake) {
    const PaceCase& c = GetParam();
    Engine engine;
    install_runtime(engine);
    if (c.target_frame_rate > 0) {
        Screen::of(engine).set_target_frame_rate(c.target_frame_rate);
    }
    TestClock clock;
    // Presenting costs 1 ms, well within a frame at any rate in the table. The 75 Hz refresh
    // differs from the 60 fps cap and the target of 30, so the frame count tells which of the
    // three set the pace.
    TestWindow window(clock, 0.001, c.window_gives_vsync, 75);
    FrameLoop frames(
        engine, {.fps = 60, .pace = c.pace, .clock = &clock, .window = &window, .vsync = c.vsync});
    // The run time is endless, so the callback ends the run once the test clock reaches one
    // second.
    frames.run_for(std::numeric_limits<double>::infinity(), [&] { return clock.now() < 1.0; });

    EXPECT_NEAR(static_cast<double>(engine.time().frame_count()), c.frames, 1.0);
    EXPECT_EQ(window.events_handled(), engine.time().frame_count()) << "once after every frame";
    EXPECT_EQ(window.asked(), c.vsync_asked);
    const double game_seconds = engine.time().real_time();
    // With a fixed step, game time follows from the frame count alone, so the tolerance covers
    // only rounding. In real time it has to follow the clock instead.
    if (c.pace == FramePace::kFixedStepInRealTime) {
        EXPECT_NEAR(game_seconds, static_cast<double>(engine.time().frame_count()) / 60.0, 1e-4);
    } else {
        EXPECT_NEAR(game_seconds, 1.0, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pace,
    ::testing::Values(
        PaceCase{"vsync_given", FramePace::kRealTime, true, true, 0, 75, true},
        PaceCase{"vsync_refused_capped_at_fps", FramePace::kRealTime, true, false, 0, 60, true},
        PaceCase{"vsync_off_capped_at_fps", FramePace::kRealTime, false, true, 0, 60, false},
        PaceCase{"target_frame_rate_turns_vsync_off", FramePace::kRealTime, true, true, 30, 30,
                 false},
        PaceCase{"recorded_fixed_step_held_to_fps", FramePace::kFixedStepInRealTime, true, true, 0,
                 60, false}),
    test_support::CaseName{});

TEST(FrameLoop, AScriptsAdvanceInRealTimeIsGameSeconds) {
    Engine engine;
    TestClock clock;
    // Each frame takes a tenth of a second: 2 s are twenty frames, not 120.
    TestWindow window(clock, 0.1, false, 60);
    FrameLoop frames(engine,
                     {.fps = 60, .pace = FramePace::kRealTime, .clock = &clock, .window = &window});
    std::ostringstream out;
    LineWriter writer(out);
    ScriptCommands commands = ScriptCommands::builtin();
    ScriptRunner runner(frames, writer, commands);
    const ScriptResult result = runner.run(parse_script("advance 2\n").value());
    ASSERT_EQ(result.error, "");
    // The first step is 1/60 s and the later ones 0.1 s. Twenty frames make about 1.917 s, short
    // of 2, and the twenty-first brings it to about 2.017 s, so the overshoot stays under one
    // frame.
    EXPECT_GE(engine.time().real_time(), 2.0 - 1e-6);
    EXPECT_LT(engine.time().real_time(), 2.1);
    EXPECT_EQ(engine.time().frame_count(), 21u) << "the first frame's step is 1/60 s";
}

}  // namespace
}  // namespace platform
