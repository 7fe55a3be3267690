#pragma once

// A helicopter checkpoint: anything entering it counts as reaching it. The helicopter
// package's checkpoint controller hears it through the engine's checkpoint events.

#include "platform/core/component.h"
#include "platform/core/event.h"

class Checkpoint : public platform::Component {
public:
    platform::Event CheckpointActivated;

    void on_trigger_enter(platform::SceneObject& other) override;
};
