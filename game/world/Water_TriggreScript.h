#pragma once

// Water: the player's vehicle, or anything tagged "LevelFailTrigger" such as the cargo, falling
// in fails the level.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Gameplay_Script_Handler;

class Water_TriggreScript : public platform::Component {
public:
    platform::Handle<Gameplay_Script_Handler> Gameplay_Script_handler;

    void on_trigger_enter(platform::SceneObject& other) override;
};
