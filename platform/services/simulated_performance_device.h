#pragma once

// The adaptive-performance backend of headless runs and tests: a device whose refresh rates,
// refusals and low-memory warning are given by its settings (the runner's --refresh-rates,
// --refuse-refresh-rate and --low-memory-at), whose frames take exactly the engine's step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/services/adaptive_performance_backend.h"

namespace platform {

inline constexpr int kMaxRefreshRate = 1000;
inline constexpr int kMaxMemoryMegabytes = 1024 * 1024;
inline constexpr double kMaxLowMemorySeconds = 1.0e6;

struct SimulatedDisplaySettings {
    // Hz, in the display's order; nullopt for a display without a variable refresh rate.
    std::optional<std::vector<int>> refresh_rates;
    // Every change of refresh rate is refused.
    bool refuse_refresh_rate = false;
    // Seconds of real time after the start at which the one low-memory warning comes.
    std::optional<double> low_memory_at;
};

// Fails with what is wrong with the settings, naming the runner's option.
Status check_simulated_display_settings(const SimulatedDisplaySettings& settings);

// "60,90,120" (whole Hz, 1 to kMaxRefreshRate, comma separated, no blanks) or "none".
Result<std::optional<std::vector<int>>> parse_refresh_rates(std::string_view text);

class SimulatedPerformanceDevice : public AdaptivePerformanceBackend {
public:
    // The current rate starts at `display_refresh_rate` when the list has it, else at the
    // list's first rate.
    SimulatedPerformanceDevice(SimulatedDisplaySettings settings, int display_refresh_rate);

    float frame_seconds(Engine& engine) override;
    void poll(Engine& engine) override;

    bool variable_refresh_rate_available() const override { return rates_.has_value(); }
    std::vector<int> supported_refresh_rates() const override;
    int current_refresh_rate() const override { return current_; }
    bool set_refresh_rate(std::size_t index) override;

    // A test's display losing or gaining its variable refresh rate (nullopt: losing it).
    void set_refresh_rates(std::optional<std::vector<int>> rates);
    void set_refuse_refresh_rate(bool refuse) { refuse_ = refuse; }

private:
    std::optional<std::vector<int>> rates_;
    bool refuse_;
    std::optional<double> low_memory_at_;
    bool low_memory_raised_ = false;
    int current_;
};

}  // namespace platform
