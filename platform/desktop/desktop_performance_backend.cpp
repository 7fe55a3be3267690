/*
 * Answers rate and frame-time queries through the functions in display_ and clock_, which
 * for_window() binds to SDL and the steady clock. A rate is chosen by its index in
 * supported_refresh_rates(), and set_refresh_rate() reads that list afresh on each call. A
 * successful switch is remembered in chosen_, which then answers current_refresh_rate() in place
 * of the display.
 */
#include "platform/desktop/desktop_performance_backend.h"

#include <SDL.h>

#include <chrono>

#include "platform/desktop/window/desktop_window.h"

namespace platform {

// last_ is read from the member clock_, since the parameter has been moved from by then. This
// relies on clock_ being declared before last_ in the class.
DesktopPerformanceBackend::DesktopPerformanceBackend(DisplayModes display,
                                                     std::function<double()> clock)
    : display_(std::move(display)), clock_(std::move(clock)), last_(clock_()) {}

std::unique_ptr<DesktopPerformanceBackend> DesktopPerformanceBackend::for_window(
    DesktopWindow& window) {
    DisplayModes display;
    // The three functions hold a reference to the window, so it must outlive the backend.
    display.refresh_rates = [&window] { return window.refresh_rates(); };
    display.current_rate = [&window] {
        SDL_DisplayMode mode;
        if (window.offscreen() || SDL_GetWindowDisplayMode(window.sdl_window(), &mode) != 0) {
            return 0;
        }
        return mode.refresh_rate;
    };
    display.switch_to = [&window](int hz) {
        // A display mode is only the screen's in exclusive full screen; a window (or the
        // desktop-sized full screen F11 gives) keeps the desktop's rate, so the switch is
        // refused there rather than reported done.
        const Uint32 flags = SDL_GetWindowFlags(window.sdl_window());
        // The desktop-sized flag contains the exclusive one plus a further bit, so both are masked
        // and only the exclusive bit alone may remain.
        const bool exclusive = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
        SDL_DisplayMode current;
        if (window.offscreen() || !exclusive ||
            SDL_GetWindowDisplayMode(window.sdl_window(), &current) != 0) {
            return false;
        }
        SDL_DisplayMode wanted = current;
        wanted.refresh_rate = hz;
        SDL_DisplayMode closest;
        const int display_index = SDL_GetWindowDisplayIndex(window.sdl_window());
        // SDL gives the nearest mode it has, which may run at another rate: 120 asked of a 60 Hz
        // display is refused here.
        if (SDL_GetClosestDisplayMode(display_index, &wanted, &closest) == nullptr ||
            closest.refresh_rate != hz) {
            return false;
        }
        return SDL_SetWindowDisplayMode(window.sdl_window(), &closest) == 0;
    };
    const auto clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    return std::make_unique<DesktopPerformanceBackend>(std::move(display), clock);
}

float DesktopPerformanceBackend::frame_seconds(Engine& /*engine*/) {
    const double now = clock_();
    const double seconds = now - last_;
    last_ = now;
    return static_cast<float>(seconds > 0.0 ? seconds : 0.0);
}

bool DesktopPerformanceBackend::variable_refresh_rate_available() const {
    return display_.refresh_rates().size() >= 2;
}

std::vector<int> DesktopPerformanceBackend::supported_refresh_rates() const {
    std::vector<int> rates = display_.refresh_rates();
    // A single rate leaves nothing to choose, and the emptied list makes set_refresh_rate() refuse
    // every index.
    if (rates.size() < 2) {
        rates.clear();
    }
    return rates;
}

int DesktopPerformanceBackend::current_refresh_rate() const {
    return chosen_ != 0 ? chosen_ : display_.current_rate();
}

bool DesktopPerformanceBackend::set_refresh_rate(std::size_t index) {
    const std::vector<int> rates = supported_refresh_rates();
    if (index >= rates.size() || !display_.switch_to(rates[index])) {
        return false;
    }
    chosen_ = rates[index];
    return true;
}

}  // namespace platform
