#pragma once

// Shows the base's scenery while the player is inside the zone.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class basetriger : public platform::Component {
public:
    platform::Handle<platform::SceneObject> basestuff;

    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
