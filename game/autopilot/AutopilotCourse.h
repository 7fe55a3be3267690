#pragma once

// Where the current leg goes from here, as the Autopilot works it out every frame for the pilot
// of the vehicle whose controls are up.

#include <vector>

#include "game/autopilot/AutopilotFailure.h"
#include "game/autopilot/AutopilotRoute.h"
#include "platform/core/math.h"

struct AutopilotCourse {
    // The way point or bay headed for; `final_goal` when the leg ends there.
    platform::Vec3 goal;
    bool final_goal = false;
    // The way on: the point last passed (or where the leg began), the leg's points not yet
    // passed, then the bay that closes the leg, if any.
    std::vector<platform::Vec3> way;
    // Land vehicles: km/h. The ship: the share of full stick, 0..1.
    float speed = 0.0f;
    // The helicopter: metres above start_height to cruise at.
    float altitude = 0.0f;
    // The failure the leg heads for, and a land vehicle's manoeuvre at its last point.
    AutopilotFailure hazard = AutopilotFailure::kNone;
    std::vector<AutopilotHazard::Step> manoeuvre;
    // Metres on the ground to the bay the leg ends at, for slowing into it from afar.
    float bay_distance = 0.0f;
    // Degrees the way bends at the goal, seen from where the vehicle is; 0 at the leg's end.
    float turn_ahead = 0.0f;
    // Degrees the route itself bends at the goal.
    float way_bend = 0.0f;
    // The vehicle's height when its controls came up.
    double start_height = 0.0;
    // Seconds since the previous frame, for the handling figures.
    double frame_seconds = 0.0;
};
