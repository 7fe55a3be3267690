#pragma once

// What the adaptive-performance service needs from the device it runs on. The headless
// simulator (simulated_performance_device.h) implements it from the command line's device; the
// desktop layer implements it from the display's modes and the measured time of its loop, and
// installs it with AdaptivePerformance::set_backend. Main thread only.

#include <cstddef>
#include <vector>

namespace platform {

class Engine;

class AdaptivePerformanceBackend {
public:
    virtual ~AdaptivePerformanceBackend() = default;

    // Seconds the frame that has just run really took. Called once a frame, in step 7.
    virtual float frame_seconds(Engine& engine) = 0;
    // Called once a frame after frame_seconds: a backend that has seen the operating system's
    // low-memory warning since the last call raises it here, through
    // Device::of(engine).notify_low_memory().
    virtual void poll(Engine& /*engine*/) {}

    // Whether the display offers a variable refresh rate now; it may come and go.
    virtual bool variable_refresh_rate_available() const = 0;
    // Hz, in the display's order; empty while the variable refresh rate is not available.
    virtual std::vector<int> supported_refresh_rates() const = 0;
    // Hz.
    virtual int current_refresh_rate() const = 0;
    // Switches to supported_refresh_rates()[index]; false when the display refuses or the
    // index is outside the list, and then nothing changes.
    virtual bool set_refresh_rate(std::size_t index) = 0;
};

}  // namespace platform
