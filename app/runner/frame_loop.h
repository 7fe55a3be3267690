#pragma once

// The frames of a run: each one step of the engine, then the frame shown, the window's events
// handed on and, in real time, the wait for the frame cap. The loop owns the run's time: it
// chooses each frame's step, which the engine's Time adds up.
//
// Headless, every step is 1/fps and frames follow one another as fast as the machine runs. In
// real time the step is the clock's time since the previous frame began (the first frame's is
// 1/fps), at most kMaxFrameStep, so that a stall is lost rather than simulated (the physics keeps
// its fixed step either way). Frames are paced by vsync when the window gives it, else held to
// a frame cap: the game's target frame rate when it sets one (vsync is then off), else fps.
// kFixedStepInRealTime, for a recorded run whose headless replay must take the same steps,
// keeps the fixed step with each frame held to its time on the clock at fps.
//
//     FrameLoop frames(engine, {.fps = 60, .pace = FramePace::kRealTime, .window = &w});
//     frames.run_for(10.0, [] { return true; });

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Engine;
class FrameClock;
class FrameWindow;

enum class FramePace { kFixedStep, kRealTime, kFixedStepInRealTime };

struct FrameLoopSettings {
    int fps = 60;
    FramePace pace = FramePace::kFixedStep;
    // Read in real time only; null for the steady clock.
    FrameClock* clock = nullptr;
    // Null for none.
    FrameWindow* window = nullptr;
    // Whether a real-time run asks the window for vsync.
    bool vsync = true;
};

inline constexpr double kMaxFrameStep = 0.1;

class FrameLoop {
public:
    // Throws std::invalid_argument for fewer than 1 fps.
    FrameLoop(Engine& engine, const FrameLoopSettings& settings);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    Engine& engine() { return engine_; }
    int fps() const { return settings_.fps; }

    void run_frame();
    // Frames until `seconds` more of unscaled time have passed: at the fixed step
    // frames_for(seconds) of them, in real time until their steps add up to it; an infinite
    // time runs until `go_on` says no. `go_on` is asked before every frame; false ends the run.
    void run_for(double seconds, const std::function<bool()>& go_on);
    // Frames of 1/fps that cover `seconds` (a hair under a whole frame counts as one, so 0.1 s
    // at 60 fps is 6 frames); the caller keeps it within reason.
    double frames_for(double seconds) const;

private:
    float next_step();
    // The frame cap in frames per second; 0 when vsync paces the frames.
    int frame_cap();
    void pace();

    Engine& engine_;
    FrameLoopSettings settings_;
    std::unique_ptr<FrameClock> steady_clock_;
    FrameClock* clock_ = nullptr;
    float fixed_step_;
    bool started_ = false;
    double frame_start_ = 0.0;
    double next_due_ = 0.0;
    // What the window was asked for last and what it gave.
    std::optional<bool> vsync_asked_;
    bool vsync_given_ = false;
};

}  // namespace platform
