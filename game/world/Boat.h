#pragma once

// A boat bobbing on the water in the physics step: its height swings `moveDis` about where it
// started, at `waveSpeed` radians per second of game time, and it rolls up to 3 degrees, 1.5
// radians ahead of the heave.

#include "platform/core/component.h"

class Boat : public platform::Component {
public:
    float waveSpeed = 1.0f;
    float moveDis = 0.2f;

    static constexpr float kRollDegrees = 3.0f;
    static constexpr float kRollLead = 1.5f;  // radians

    void on_first_frame() override;
    void on_physics_step() override;

private:
    float orgY = 0.0f;
};
