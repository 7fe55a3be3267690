#pragma once

// Everything a game scene stands on, installed into an engine in one call by whoever builds the
// engine (the runner, a test): device services, the render model, physics, audio, animation,
// tweens, the immediate-mode GUI, the presenter that draws the ad simulator's ads over the game
// and the UI's focus for keys and gamepads. The ad SDK and analytics are installed separately,
// since their settings come from the command line and their sinks need the data folder.

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/services/services.h"

namespace platform {

class Engine;

struct RuntimeSettings {
    ServiceSettings services;
    // nullptr: the headless backend, which keeps exact state and plays nothing.
    std::unique_ptr<AudioBackend> audio;
};

// Installs every system, in the order they need one another; call once, before the first scene
// loads (scene fields such as materials need the render system).
void install_runtime(Engine& engine, RuntimeSettings settings = {});

}  // namespace platform
