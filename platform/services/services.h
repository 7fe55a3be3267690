#pragma once

// The device services of one engine: the screen, the device, full-screen video and adaptive
// performance. Installed
// once by whoever builds the engine (the runner, from its command line; a test, with what it
// needs), never by game code:
//
//     install_services(engine, ServiceSettings{.screen = {2400, 1080}});

#include <optional>

#include "platform/core/engine_system.h"
#include "platform/services/adaptive_performance.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"
#include "platform/services/video_player.h"

namespace platform {

class Engine;

struct ServiceSettings {
    ScreenSettings screen;
    DeviceSettings device;
    AdaptivePerformanceSettings adaptive_performance;
    // A video backend plays full-screen videos and ends them; headless, a video lasts its
    // file's real length.
    bool video_backend = false;
};

class Services : public EngineSystem {
public:
    Services(Engine& engine, const ServiceSettings& settings);

    // Throws std::logic_error naming install_services when the engine has none.
    static Services& of(Engine& engine);
    // nullptr when the engine has none.
    static Services* find(Engine& engine);

    Screen& screen() { return screen_; }
    Device& device() { return device_; }
    VideoPlayer& video() { return video_; }
    AdaptivePerformance& adaptive_performance() { return adaptive_performance_; }

    // Step 7, after the frame's hooks and sequences: keys pressed during a video skip it, and
    // the adaptive-performance service takes the frame's time.
    void animate(Engine& engine) override;

private:
    Screen screen_;
    Device device_;
    VideoPlayer video_;
    AdaptivePerformance adaptive_performance_;
};

// Adds the services to `engine`; a second call throws std::logic_error.
Services& install_services(Engine& engine, const ServiceSettings& settings = {});

}  // namespace platform
