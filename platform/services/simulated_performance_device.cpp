/*
 * Plays a display and its low-memory warning from settings, in place of real hardware. Two free
 * functions parse and range-check the settings; the class takes the rates it is given without
 * checking them again. The rate list and the current rate are shared by the queries and the
 * setters, and poll() compares the engine's real time with the warning's due time.
 */
#include "platform/services/simulated_performance_device.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/services/device.h"

namespace platform {

// An absent list and an empty list differ: absent means no variable refresh rate, while an empty
// one is an error. Refusing changes needs a list, since there is otherwise nothing to refuse.
Status check_simulated_display_settings(const SimulatedDisplaySettings& settings) {
    if (settings.refresh_rates) {
        if (settings.refresh_rates->empty()) {
            return make_error("--refresh-rates: expected at least one rate, or none");
        }
        for (const int rate : *settings.refresh_rates) {
            if (rate < 1 || rate > kMaxRefreshRate) {
                return make_error("--refresh-rates: expected rates of 1 to " +
                                  std::to_string(kMaxRefreshRate) + " Hz, found " +
                                  std::to_string(rate));
            }
        }
    } else if (settings.refuse_refresh_rate) {
        return make_error(
            "--refuse-refresh-rate: the display has no variable refresh rate to refuse; give "
            "--refresh-rates");
    }
    // NaN compares false with both bounds, so only the isfinite test catches it.
    if (settings.low_memory_at &&
        (!std::isfinite(*settings.low_memory_at) || *settings.low_memory_at < 0.0 ||
         *settings.low_memory_at > kMaxLowMemorySeconds)) {
        return make_error("--low-memory-at: expected 0 to " +
                          std::to_string(static_cast<long long>(kMaxLowMemorySeconds)) +
                          " seconds");
    }
    return {};
}

Result<std::optional<std::vector<int>>> parse_refresh_rates(std::string_view text) {
    if (text == "none") {
        return std::optional<std::vector<int>>();
    }
    // Error messages quote at most the first 60 characters of the input.
    const std::string quoted = "\"" + std::string(text.substr(0, 60)) + "\"";
    if (text.empty()) {
        return make_error(
            "--refresh-rates: expected rates such as 60,90,120, or none; found "
            "nothing");
    }
    std::vector<int> rates;
    std::size_t start = 0;
    // The bound is <= so that a trailing comma yields a last empty item: after "60" in "60," start
    // is 3, equal to the size, and the empty item is refused. After a real last item, start is
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view item = text.substr(start, end - start);
        int rate = 0;
        // from_chars stops at the first character that is no digit, so comparing ptr with the
        // item's end refuses "60x" and "60 "; a number too large for int comes back in ec.
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), rate);
        if (item.empty() || ec != std::errc{} || ptr != item.data() + item.size() || rate < 1 ||
            rate > kMaxRefreshRate) {
            return make_error("--refresh-rates: expected whole rates of 1 to " +
                              std::to_string(kMaxRefreshRate) +
                              " Hz separated by commas, or none; found " + quoted);
        }
        rates.push_back(rate);
        start = end + 1;
    }
    return std::optional<std::vector<int>>(std::move(rates));
}

SimulatedPerformanceDevice::SimulatedPerformanceDevice(SimulatedDisplaySettings settings,
                                                       int display_refresh_rate)
    : rates_(std::move(settings.refresh_rates)),
      refuse_(settings.refuse_refresh_rate),
      low_memory_at_(settings.low_memory_at),
      current_(display_refresh_rate) {
    // With rates 90,120 and a display at 60, the current rate becomes 90. An empty list has no
    // front, so the rate then stays as given.
    if (rates_ && !rates_->empty() &&
        std::find(rates_->begin(), rates_->end(), current_) == rates_->end()) {
        current_ = rates_->front();
    }
}

float SimulatedPerformanceDevice::frame_seconds(Engine& engine) {
    return engine.time().unscaled_delta();
}

void SimulatedPerformanceDevice::poll(Engine& engine) {
    if (low_memory_at_ && !low_memory_raised_ && engine.time().real_time() >= *low_memory_at_) {
        // Set before the notification, so the warning is raised once even if handling it leads
        // back here.
        low_memory_raised_ = true;
        Device::of(engine).notify_low_memory();
    }
}

std::vector<int> SimulatedPerformanceDevice::supported_refresh_rates() const {
    return rates_.value_or(std::vector<int>());
}

bool SimulatedPerformanceDevice::set_refresh_rate(std::size_t index) {
    if (!rates_ || index >= rates_->size() || refuse_) {
        return false;
    }
    current_ = (*rates_)[index];
    return true;
}

void SimulatedPerformanceDevice::set_refresh_rates(std::optional<std::vector<int>> rates) {
    rates_ = std::move(rates);
    if (rates_ && !rates_->empty() &&
        std::find(rates_->begin(), rates_->end(), current_) == rates_->end()) {
        current_ = rates_->front();
    }
}

}  // namespace platform
