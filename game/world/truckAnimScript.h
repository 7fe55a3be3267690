#pragma once

// Reveals the loading ramp when the player arrives, once: the trigger then removes itself.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class truckAnimScript : public platform::Component {
public:
    platform::Handle<platform::SceneObject> Ramp;
    platform::Handle<platform::SceneObject> SliderPlane;

    void on_trigger_enter(platform::SceneObject& other) override;
};
