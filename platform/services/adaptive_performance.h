#pragma once

// The adaptive-performance service: the performance status with its frame timing, the active
// configuration's scaler settings with the adaptive level-of-detail scaler, and the display's
// variable refresh rate. One per engine, owned by Services (services.h) and updated once a
// frame in step 7, over a backend: the headless simulator unless the desktop layer installs
// its own. The low-memory warning is the device's (Device::notify_low_memory), which either
// backend raises. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/services/adaptive_performance_backend.h"
#include "platform/services/owned_listeners.h"
#include "platform/services/simulated_performance_device.h"

namespace platform {

class AdaptivePerformance;
class Component;
class Engine;
class Screen;

struct FrameTiming {
    // Seconds; 0 before the first frame.
    float current_frame_time = 0.0f;
    // Seconds, over the last kFrameTimingWindow frames (fewer at the start).
    float average_frame_time = 0.0f;
};

struct PerformanceStatus {
    FrameTiming frame_timing;
};

// Scales the level-of-detail distances down while frames take longer than the target frame
// time (1 / the target frame rate, or 1 / the display's refresh rate when there is no target)
// and back up while they are well within it. The renderer multiplies its level-of-detail
// distances by AdaptivePerformance::lod_scale().
struct LodScalerSettings {
    bool enabled = false;
    float min_scale = 0.5f;
    float max_scale = 1.0f;
    // Change of the scale per frame while it moves.
    float step = 0.01f;
};

struct ScalerSettings {
    LodScalerSettings adaptive_lod;
};

struct PerformanceSettings {
    ScalerSettings scaler_settings;
};

struct AdaptivePerformanceSettings {
    // An inactive service gives no status, settings or variable refresh rate.
    bool active = true;
    // false: the active configuration has no scaler settings (settings() is nullptr).
    bool has_settings = true;
    LodScalerSettings adaptive_lod;
    SimulatedDisplaySettings simulator;
};

// The display's variable refresh rate, present while the backend offers it.
class VariableRefreshRate {
public:
    using ListenerId = OwnedListeners::Id;

    // Hz, in the display's order.
    std::vector<int> supported_refresh_rates() const;
    int current_refresh_rate() const;
    // Asks the display for supported_refresh_rates()[index]; false when it refuses or the index
    // is outside the list. A change raises the refresh-rate-changed event before this returns.
    bool set_refresh_rate_by_index(int index);

    // Run in the order added whenever the current rate changes; one with an owner is skipped
    // once the owner is destroyed.
    ListenerId add_refresh_rate_changed_listener(std::function<void()> listener,
                                                 Handle<Component> owner = {});
    void remove_refresh_rate_changed_listener(ListenerId id);

private:
    friend class AdaptivePerformance;
    explicit VariableRefreshRate(AdaptivePerformance& service) : service_(service) {}
    void raise_changed();

    AdaptivePerformance& service_;
    OwnedListeners listeners_;
};

class AdaptivePerformance {
public:
    static constexpr std::size_t kFrameTimingWindow = 30;

    AdaptivePerformance(Screen& screen, const AdaptivePerformanceSettings& settings);
    AdaptivePerformance(const AdaptivePerformance&) = delete;
    AdaptivePerformance& operator=(const AdaptivePerformance&) = delete;

    // Throws std::logic_error when the engine has no Services.
    static AdaptivePerformance& of(Engine& engine);
    // nullptr when the engine has no Services.
    static AdaptivePerformance* find(Engine& engine);

    bool active() const { return active_; }
    void set_active(bool active) { active_ = active; }

    // nullptr while inactive.
    const PerformanceStatus* performance_status() const { return active_ ? &status_ : nullptr; }
    // The active configuration's settings; nullptr while inactive or when it has none.
    PerformanceSettings* settings() { return active_ && has_settings_ ? &settings_ : nullptr; }
    // nullptr while inactive or while the display offers no variable refresh rate.
    VariableRefreshRate* variable_refresh_rate();

    // The adaptive level-of-detail scaler's output, min_scale to max_scale; max_scale while
    // the scaler is off.
    float lod_scale() const { return lod_scale_; }

    AdaptivePerformanceBackend& backend() { return *backend_; }
    void set_backend(std::unique_ptr<AdaptivePerformanceBackend> backend);

    // Step 7: reads the frame's time from the backend, runs the scaler, lets the backend raise
    // a low-memory warning and raises the refresh-rate-changed event when the rate changed.
    void update(Engine& engine);

private:
    friend class VariableRefreshRate;
    void update_lod_scale(float target_frame_time);
    // Raises the event when the backend's rate differs from the last one seen, and keeps the
    // screen's refresh rate on it.
    void sync_refresh_rate();

    Screen& screen_;
    bool active_;
    bool has_settings_;
    PerformanceStatus status_;
    PerformanceSettings settings_;
    std::vector<float> frame_times_;
    std::size_t next_frame_time_ = 0;
    float lod_scale_ = 1.0f;
    std::unique_ptr<AdaptivePerformanceBackend> backend_;
    VariableRefreshRate vrr_{*this};
    int last_refresh_rate_ = 0;
};

}  // namespace platform
