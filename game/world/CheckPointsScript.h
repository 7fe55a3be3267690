#pragma once

// A ring or marker on the ship's route that disappears once the ship has passed through it.

#include "platform/core/component.h"

class CheckPointsScript : public platform::Component {
public:
    void on_trigger_enter(platform::SceneObject& other) override;
};
