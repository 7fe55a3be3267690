/*
 * Runs engine frames one at a time: picks a time step, runs the engine, presents the window and
 * handles its events, then waits until the next frame is due. A run ends after a frame count, at
 * an engine time, or when the caller's callback returns false. Step and wait read the same clock,
 * and the due time carries over between frames.
 */
#include "app/runner/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/runner/frame_clock.h"
#include "app/runner/frame_window.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace platform {

FrameLoop::FrameLoop(Engine& engine, const FrameLoopSettings& settings)
    : engine_(engine), settings_(settings) {
    if (settings_.fps < 1) {
        throw std::invalid_argument("frames run at 1 frame per second or more, not " +
                                    std::to_string(settings_.fps));
    }
    fixed_step_ = 1.0f / static_cast<float>(settings_.fps);
    if (settings_.pace != FramePace::kFixedStep) {
        clock_ = settings_.clock;
        if (clock_ == nullptr) {
            steady_clock_ = make_steady_frame_clock();
            clock_ = steady_clock_.get();
        }
    }
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::run_frame() {
    engine_.run_frame(next_step());
    if (settings_.window != nullptr) {
        settings_.window->present();
        settings_.window->handle_events();
    }
    pace();
}

void FrameLoop::run_for(double seconds, const std::function<bool()>& go_on) {
    // Handled apart because an infinite frame count cannot be cast to an integer.
    if (std::isinf(seconds)) {
        while (go_on()) {
            run_frame();
        }
    } else if (clock_ == nullptr || settings_.pace == FramePace::kFixedStepInRealTime) {
        const auto frames = static_cast<std::int64_t>(frames_for(seconds));
        for (std::int64_t frame = 0; frame < frames && go_on(); ++frame) {
            run_frame();
        }
    } else {
        const double until = engine_.time().real_time() + seconds - 1e-6;
        while (engine_.time().real_time() < until && go_on()) {
            run_frame();
        }
    }
}

double FrameLoop::frames_for(double seconds) const {
    // Rounds a part frame up: 0.51 s at 30 fps is 15.3, so 16 frames. The small subtraction keeps
    // a product a hair above 15 from becoming 16.
    return std::max(0.0, std::ceil(seconds * settings_.fps - 1e-6));
}

float FrameLoop::next_step() {
    if (clock_ == nullptr) {
        return fixed_step_;
    }
    const double now = clock_->now();
    const double since = now - frame_start_;
    frame_start_ = now;
    // The first frame has no earlier one to measure from.
    if (!started_) {
        started_ = true;
        next_due_ = now;
        return fixed_step_;
    }
    if (settings_.pace == FramePace::kFixedStepInRealTime) {
        return fixed_step_;
    }
    return static_cast<float>(std::min(since, kMaxFrameStep));
}

int FrameLoop::frame_cap() {
    int cap = settings_.fps;
    bool vsync = false;
    if (settings_.pace == FramePace::kRealTime) {
        Services* services = engine_.system<Services>();
        const int target = services != nullptr ? services->screen().target_frame_rate() : 0;
        if (target > 0) {
            cap = target;
        } else {
            vsync = settings_.vsync;
        }
    }
    // Asks the window only when the wish changes; a granted vsync makes the cap 0, so pace() does
    // not sleep as well.
    if (vsync_asked_ != vsync) {
        vsync_asked_ = vsync;
        vsync_given_ = settings_.window != nullptr && settings_.window->set_vsync(vsync);
    }
    return vsync_given_ ? 0 : cap;
}

void FrameLoop::pace() {
    if (clock_ == nullptr) {
        return;
    }
    const int cap = frame_cap();
    const double now = clock_->now();
    if (cap <= 0) {
        next_due_ = now;
        return;
    }
    const double period = 1.0 / cap;
    // Adds to the due time, not to now, so small delays do not pile up: at 50 fps, due 1.00
    // becomes 1.02, but if now is already 1.05 it restarts there.
    next_due_ += period;
    // Behind by more than a frame (a stall, slow drawing): start again from now rather than
    // rush to catch up.
    if (next_due_ < now - period) {
        next_due_ = now;
    }
    clock_->wait_until(next_due_);
}

}  // namespace platform
