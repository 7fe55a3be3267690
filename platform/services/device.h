#pragma once

// The device the game runs on: memory sizes, vibration, opening addresses, quitting and the
// low-memory warning. One per engine, owned by Services (services.h). Main thread only, but
// for notify_low_memory, which the desktop layer calls from the main thread too once it has
// seen the operating system's signal.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/result.h"
#include "platform/services/address_opener.h"
#include "platform/services/owned_listeners.h"

namespace platform {

class Component;
class Engine;
class Log;

struct DeviceSettings {
    // Megabytes. When not given, read from /proc/meminfo.
    std::optional<int> system_memory_mb;
    int graphics_memory_mb = 1024;
    // Headless, addresses are only logged; otherwise they are opened with SpawnAddressOpener.
    bool headless = true;
};

// MemTotal of a /proc/meminfo text in whole megabytes (kB / 1024, rounded down), or an error
// when the text has no readable MemTotal line.
Result<int> parse_meminfo_total_mb(std::string_view meminfo);

class Device {
public:
    using ListenerId = OwnedListeners::Id;

    Device(Log& log, const DeviceSettings& settings);

    // Throws std::logic_error when the engine has no Services.
    static Device& of(Engine& engine);

    int system_memory_mb() const { return system_memory_mb_; }
    void set_system_memory_mb(int megabytes) { system_memory_mb_ = megabytes; }
    int graphics_memory_mb() const { return graphics_memory_mb_; }
    void set_graphics_memory_mb(int megabytes) { graphics_memory_mb_ = megabytes; }

    // One short vibration: the line "vibrate" in the log, and the vibrator's call when one is
    // set (the desktop layer rumbles its gamepads).
    void vibrate();
    int vibration_count() const { return vibrations_; }
    void set_vibrator(std::function<void()> vibrator) { vibrator_ = std::move(vibrator); }

    // Checks the address (check_address) and opens it, or only logs "open address ADDRESS"
    // when headless. A refused or failed address is logged with the reason; returns whether
    // it was handed on.
    bool open_address(std::string_view address);
    // Replaces how addresses are opened, for tests and the desktop layer.
    void set_address_opener(std::unique_ptr<AddressOpener> opener);

    // The application should end after this frame; the driver of the frame loop reads it.
    void request_quit();
    bool quit_requested() const { return quit_requested_; }

    // Listeners run in the order they were added. One with an owner is skipped once the owner
    // is destroyed; one without runs until removed.
    ListenerId add_low_memory_listener(std::function<void()> listener,
                                       Handle<Component> owner = {});
    void remove_low_memory_listener(ListenerId id);
    // The operating system warned that memory is short.
    void notify_low_memory();

private:
    Log& log_;
    int system_memory_mb_ = 0;
    int graphics_memory_mb_;
    int vibrations_ = 0;
    bool quit_requested_ = false;
    std::unique_ptr<AddressOpener> opener_;
    std::function<void()> vibrator_;
    OwnedListeners listeners_;
};

}  // namespace platform
