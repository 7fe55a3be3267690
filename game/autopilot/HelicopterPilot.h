#pragma once

// Flies the helicopter along the course with its control panel: the up and down buttons for
// the lift, the turn buttons to yaw, the joystick to fly ahead and bank. It climbs to the leg's
// cruise height under the helicopter's ceiling and holds it through the climb rate, turns on the
// spot when far off its heading, and sets down over the landing spot once nearly still (or
// comes down anywhere near it on a crash leg). Main thread only.

#include "game/autopilot/AutopilotCourse.h"
#include "game/autopilot/AutopilotHandling.h"
#include "game/autopilot/PlayerInputs.h"
#include "platform/core/scene_object.h"

class HelicopterPilot {
public:
    // How close (metres, on the ground plane) a way point counts as passed.
    static constexpr float kReach = 3.0f;

    // How well the cruise height is held goes into `handling`.
    HelicopterPilot(PlayerInputs& inputs, AutopilotHandling& handling);

    void start_level();
    void start_leg();

    // One frame's buttons and stick under `panel`, the helicopter's control panel; `body` is
    // the helicopter.
    void fly(platform::SceneObject& body, platform::SceneObject& panel,
             const AutopilotCourse& course);

private:
    PlayerInputs& inputs_;
    AutopilotHandling& handling_;
    bool descending_ = false;
    bool turning_ = false;
    bool cruise_reached_ = false;
};
