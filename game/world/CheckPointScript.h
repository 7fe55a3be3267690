#pragma once

// Collects the route's checkpoint markers: on the object that drives along the route.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class CheckPointScript : public platform::Component {
public:
    platform::Handle<platform::AudioSource> CheckPointSound;

    void on_trigger_enter(platform::SceneObject& other) override;
};
