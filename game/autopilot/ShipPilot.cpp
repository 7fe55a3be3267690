/*
 * Turns the ship's distance and heading error to the goal into one joystick deflection per call,
 * keeping no state between calls.
 */
#include "game/autopilot/ShipPilot.h"

#include <algorithm>
#include <cmath>

#include "game/autopilot/AutopilotScene.h"

using autopilot::ground_distance;
using autopilot::heading_error;
using autopilot::kSteerDeadZone;

ShipPilot::ShipPilot(PlayerInputs& inputs) : inputs_(inputs) {}

void ShipPilot::sail(platform::SceneObject& ship, platform::SceneObject& controls,
                     const AutopilotCourse& course) {
    const float distance = ground_distance(ship, course.goal);
    const float error = heading_error(ship, course.goal);
    if (course.final_goal && distance < 1.5f) {
        inputs_.deflect(controls, 0.0f, 0.0f);
        return;
    }
    float ahead = std::clamp(course.speed, 0.0f, 1.0f);
    if (course.final_goal) {
        // At distance 6 the cap is 0.6; below 2.5 it stays at 0.25, so the ship keeps moving.
        ahead = std::min(ahead, std::max(0.25f, distance / 10.0f));
    }
    if (std::abs(error) > 60.0f) {
        ahead = std::min(ahead, 0.3f);
    }
    // An error of 15 gives 0.5 sideways; beyond 30, deflect() clamps it to full.
    inputs_.deflect(controls, std::abs(error) < kSteerDeadZone ? 0.0f : error / 30.0f, ahead);
}
