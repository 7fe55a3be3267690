#pragma once

// The adaptive-performance service's backend on the desktop: the refresh rates of the
// window's display modes, the rate of the mode the window uses, a switch of rate by display
// mode (only in exclusive full screen; refused otherwise), and the frame time measured on
// the steady clock between two frames. A display with fewer than two rates offers no variable
// refresh rate; offscreen there are none. The desktop gives no low-memory warning of its own.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/services/adaptive_performance_backend.h"

namespace platform {

class DesktopWindow;

// What the backend asks of the display; the window's own in for_window(), others in tests.
struct DisplayModes {
    // Hz, ascending.
    std::function<std::vector<int>()> refresh_rates;
    // Hz; 0 when unknown.
    std::function<int()> current_rate;
    // False when the display refuses.
    std::function<bool(int hz)> switch_to;
};

class DesktopPerformanceBackend : public AdaptivePerformanceBackend {
public:
    // `clock`: seconds on a steady clock.
    DesktopPerformanceBackend(DisplayModes display, std::function<double()> clock);

    static std::unique_ptr<DesktopPerformanceBackend> for_window(DesktopWindow& window);

    // Seconds since the previous call (the first call: since the backend was made).
    float frame_seconds(Engine& engine) override;
    bool variable_refresh_rate_available() const override;
    std::vector<int> supported_refresh_rates() const override;
    int current_refresh_rate() const override;
    bool set_refresh_rate(std::size_t index) override;

private:
    DisplayModes display_;
    std::function<double()> clock_;
    double last_;
    // The rate switched to last; the display's own until then.
    int chosen_ = 0;
};

}  // namespace platform
