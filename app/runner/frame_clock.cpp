/*
 * Measures seconds from the clock's own creation on the monotonic steady_clock, and sleeps until a
 * moment on that same scale.
 */
#include "app/runner/frame_clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

class SteadyFrameClock final : public FrameClock {
public:
    double now() override { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    void wait_until(double seconds) override {
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds)));
    }

private:
    using Clock = std::chrono::steady_clock;
    // Shared zero point: a now() value plus an offset is a valid wait_until() argument.
    Clock::time_point start_ = Clock::now();
};

}  // namespace

std::unique_ptr<FrameClock> make_steady_frame_clock() {
    return std::make_unique<SteadyFrameClock>();
}

}  // namespace platform
