/*
 * Adapts the level of detail to the measured frame time and keeps the screen's refresh rate in
 * step with a performance backend. Each update() records a frame time, averages the recent ones,
 * moves the scale by at most one step, then polls the backend and passes its rate on. Rate
 * changes, whether polled, chosen by index or brought by a new backend, all go through
 * sync_refresh_rate(), which tells the listeners.
 */
#include "platform/services/adaptive_performance.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>

#include "platform/core/component.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/services/screen.h"
#include "platform/services/services.h"

namespace platform {

namespace {

// Frames slower than the target by more than this share lower the scale; frames faster than
// the target by more than kFastShare raise it again. The gap keeps it from flickering.
constexpr float kSlowShare = 1.05f;
// At a target of 60 frames a second (16.7 ms) the scale falls above about 17.5 ms, rises below 15
// ms and holds in between.
constexpr float kFastShare = 0.9f;

}  // namespace

std::vector<int> VariableRefreshRate::supported_refresh_rates() const {
    return service_.backend_->supported_refresh_rates();
}

int VariableRefreshRate::current_refresh_rate() const {
    return service_.backend_->current_refresh_rate();
}

bool VariableRefreshRate::set_refresh_rate_by_index(int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || !service_.backend_->set_refresh_rate(static_cast<std::size_t>(index))) {
        return false;
    }
    service_.sync_refresh_rate();
    return true;
}

VariableRefreshRate::ListenerId VariableRefreshRate::add_refresh_rate_changed_listener(
    std::function<void()> listener, Handle<Component> owner) {
    return listeners_.add(std::move(listener), owner);
}

void VariableRefreshRate::remove_refresh_rate_changed_listener(ListenerId id) {
    listeners_.remove(id);
}

void VariableRefreshRate::raise_changed() {
    listeners_.raise("refresh-rate-changed listener", [](const std::exception&) { throw; });
}

AdaptivePerformance::AdaptivePerformance(Screen& screen,
                                         const AdaptivePerformanceSettings& settings)
    : screen_(screen),
      active_(settings.active),
      has_settings_(settings.has_settings),
      backend_(
          std::make_unique<SimulatedPerformanceDevice>(settings.simulator, screen.refresh_rate())) {
    settings_.scaler_settings.adaptive_lod = settings.adaptive_lod;
    lod_scale_ = settings.adaptive_lod.max_scale;
    frame_times_.reserve(kFrameTimingWindow);
    // Remembered from the start, so the first sync does not report the initial rate as a change.
    last_refresh_rate_ = backend_->current_refresh_rate();
    if (backend_->variable_refresh_rate_available()) {
        screen_.set_refresh_rate(last_refresh_rate_);
    }
}

AdaptivePerformance& AdaptivePerformance::of(Engine& engine) {
    return Services::of(engine).adaptive_performance();
}

AdaptivePerformance* AdaptivePerformance::find(Engine& engine) {
    Services* services = Services::find(engine);
    return services != nullptr ? &services->adaptive_performance() : nullptr;
}

VariableRefreshRate* AdaptivePerformance::variable_refresh_rate() {
    if (!active_ || !backend_->variable_refresh_rate_available()) {
        return nullptr;
    }
    return &vrr_;
}

// The new backend's rate is compared with the last one seen, so listeners hear of the swap only if
// the rate differs.
void AdaptivePerformance::set_backend(std::unique_ptr<AdaptivePerformanceBackend> backend) {
    backend_ = std::move(backend);
    sync_refresh_rate();
}

void AdaptivePerformance::update(Engine& engine) {
    const float seconds = backend_->frame_seconds(engine);
    if (frame_times_.size() < kFrameTimingWindow) {
        frame_times_.push_back(seconds);
    } else {
        // Once the window is full, the new time overwrites an old one in turn; the average does
        // not depend on their order.
        frame_times_[next_frame_time_] = seconds;
        next_frame_time_ = (next_frame_time_ + 1) % kFrameTimingWindow;
    }
    status_.frame_timing.current_frame_time = seconds;
    status_.frame_timing.average_frame_time =
        std::accumulate(frame_times_.begin(), frame_times_.end(), 0.0f) /
        static_cast<float>(frame_times_.size());

    const int target_rate =
        screen_.target_frame_rate() > 0 ? screen_.target_frame_rate() : screen_.refresh_rate();
    // Without a positive target frame rate the refresh rate is the goal; the floor of 1 prevents a
    // division by zero.
    update_lod_scale(1.0f / static_cast<float>(std::max(target_rate, 1)));
    backend_->poll(engine);
    sync_refresh_rate();
}

void AdaptivePerformance::update_lod_scale(float target_frame_time) {
    const LodScalerSettings& lod = settings_.scaler_settings.adaptive_lod;
    if (!active_ || !lod.enabled) {
        // While scaling is off the scale goes straight back to full detail, not step by step.
        lod_scale_ = lod.max_scale;
        return;
    }
    const float average = status_.frame_timing.average_frame_time;
    if (average > target_frame_time * kSlowShare) {
        lod_scale_ -= lod.step;
    } else if (average < target_frame_time * kFastShare) {
        lod_scale_ += lod.step;
    }
    // Keeps the scale within its limits however large the step is.
    lod_scale_ = std::max(lod.min_scale, std::min(lod_scale_, lod.max_scale));
}

void AdaptivePerformance::sync_refresh_rate() {
    if (!backend_->variable_refresh_rate_available()) {
        return;
    }
    const int rate = backend_->current_refresh_rate();
    screen_.set_refresh_rate(rate);
    if (rate != last_refresh_rate_) {
        // Stored before the listeners run, so one that sets the rate again, and so re-enters this
        // method, does not get the same change reported twice. While inactive, the screen and the
        // stored rate still follow the backend, but no listener is called.
        last_refresh_rate_ = rate;
        if (active_) {
            vrr_.raise_changed();
        }
    }
}

}  // namespace platform
