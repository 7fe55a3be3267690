#pragma once

// On the cargo: touching the terrain fails the level. Reported on every physics step of the
// contact; the controller acts on the first report only.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Gameplay_Script_Handler;

class CargoFallTriggerScript : public platform::Component {
public:
    platform::Handle<Gameplay_Script_Handler> Gameplay_Script_handler;

    void on_trigger_stay(platform::SceneObject& other) override;
};
