#pragma once

// Sails the ship along the course with the ship's on-screen joystick: sideways to turn towards
// the goal, ahead at the leg's share of full stick, easing off into the dock and in sharp turns.
// Main thread only.

#include "game/autopilot/AutopilotCourse.h"
#include "game/autopilot/PlayerInputs.h"
#include "platform/core/scene_object.h"

class ShipPilot {
public:
    // How close (metres, on the ground plane) a way point counts as passed.
    static constexpr float kReach = 3.0f;

    explicit ShipPilot(PlayerInputs& inputs);

    // One frame's stick under `controls`, the ship's control panel.
    void sail(platform::SceneObject& ship, platform::SceneObject& controls,
              const AutopilotCourse& course);

private:
    PlayerInputs& inputs_;
};
