#pragma once

// How the current (or last) level was driven and flown, for the level's closing lines: the
// land driver and the helicopter pilot add to it as they go.
struct AutopilotHandling {
    // Seconds on land heading for a way point where the way bends by kBendDegrees or more, and
    // the times the steering went from one side to the other meanwhile.
    double bend_seconds = 0.0;
    int bend_reversals = 0;
    // Metres off the leg's cruise height in forward flight, once it was first reached.
    double cruise_seconds = 0.0;
    double altitude_error_sum = 0.0;  // metre-seconds
    float altitude_error_max = 0.0f;

    static constexpr float kBendDegrees = 10.0f;
};
