#pragma once

// Handling measurements of a preset, driven with keys only, at a given physics step: each figure
// comes from its own small scene (a 2000 m box, a 20° slope, a 30° ramp), built with
// build_vehicle. Used by the handling tests and the handling report; the same preset and step
// give the same figures and the same trace, bit for bit.

#include <string>
#include <vector>

namespace platform {

struct HandlingFigures {
    std::string preset;
    float step = 0.02f;
    // Seconds of W from rest to 40 and to 50 km/h; -1 when not reached in 40 s.
    float to_40_s = -1.0f;
    float to_50_s = -1.0f;
    float top_kmh = 0.0f;  // after 45 s of W
    // Six seconds of W and D at top speed: the mean yaw rate (degrees per second), the mean roll
    // over the last three seconds (degrees, positive leaning into the turn) and the largest roll.
    float turn_yaw_rate = 0.0f;
    float turn_lean_deg = 0.0f;
    float turn_max_roll_deg = 0.0f;
    // Kept at about 40 km/h with W: two seconds of D, two of A, two of D; the largest roll
    // (degrees) either way.
    float reversal_max_roll_deg = 0.0f;
    // S pressed at 10 km/h and held: metres until it stands still (held), then seconds from then
    // to reversing.
    float stop_from_10_m = 0.0f;
    float reverse_after_s = -1.0f;
    // S pressed at 50 km/h (the tank: 40): mean deceleration in g, the largest pitch in degrees.
    float brake_g = 0.0f;
    float brake_pitch_deg = 0.0f;
    // Standing on 20°, facing uphill: drift in 10 s with Space held, then in 5 s with no key.
    float hold_drift_m = 0.0f;
    float released_drift_m = 0.0f;
    // W from 10 m before a 17 m ramp of 30°: the farthest point reached along the ramp in 30 s.
    float climb_m = 0.0f;
    // Five seconds of A from rest: the turn made (degrees) and how far the centre moved.
    float pivot_deg = 0.0f;
    float pivot_move_m = 0.0f;
    // Five seconds at rest on the 2000 m box: the largest upward speed read from the body, the
    // largest tilt from where it settled, and how far it drifted.
    float rest_up_speed = 0.0f;
    float rest_rock_deg = 0.0f;
    float rest_drift_m = 0.0f;
    // Parking, keys only, at about 5 km/h (W pressed below 4.5 and released above 5): the
    // diameter of the circle its centre drives at full lock; how far sideways a tap of D and, a
    // second later, one of A (0.25 s each) move it 4 s on, and the heading those taps leave;
    // and, S pressed, the metres to rest and the sideways error over them.
    float park_circle_m = 0.0f;
    float park_nudge_m = 0.0f;
    float park_heading_deg = 0.0f;  // the turn left by the taps
    float park_stop_m = 0.0f;
    float park_side_m = 0.0f;
    // The vehicle fell on its side or roof in any run.
    bool rolled_over = false;
    // Pose of the vehicle every fifth step of the acceleration and turn run.
    std::vector<float> trace;
};

HandlingFigures measure_handling(const std::string& preset, float step);

// One line per figure set under a header, in columns.
std::string handling_table(const std::vector<HandlingFigures>& rows);

}  // namespace platform
