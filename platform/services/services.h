#pragma once

// The device services of one engine: the screen, the device and full-screen video. Installed
// once by whoever builds the engine (the runner, from its command line; a test, with what it
// needs), never by game code:
//
//     install_services(engine, ServiceSettings{.screen = {2400, 1080}});

#include <optional>

#include "platform/core/engine_system.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"
#include "platform/services/video_player.h"

namespace platform {

class Engine;

struct ServiceSettings {
    ScreenSettings screen;
    DeviceSettings device;
    // How long a headless video plays, in real seconds; nullopt when a video backend plays.
    std::optional<double> headless_video_seconds = 0.0;
};

class Services : public EngineSystem {
public:
    Services(Engine& engine, const ServiceSettings& settings);

    // Throws std::logic_error naming install_services when the engine has none.
    static Services& of(Engine& engine);

    Screen& screen() { return screen_; }
    Device& device() { return device_; }
    VideoPlayer& video() { return video_; }

private:
    Screen screen_;
    Device device_;
    VideoPlayer video_;
};

// Adds the services to `engine`; a second call throws std::logic_error.
Services& install_services(Engine& engine, const ServiceSettings& settings = {});

}  // namespace platform
