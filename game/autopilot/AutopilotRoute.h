#pragma once

// Where the autopilot goes on a level, authored on the level root beside its LevelsArchitecture.
//
// One AutopilotRoute per leg: the way points (world positions) driven, sailed or flown in order
// towards the bay `bay` of the level's ParkingObjects. The bay's own position closes the leg.
// `bay` -1 is a leg with no bay (the helicopter's landing zone): its last point is the goal.
// Which vehicle drives a leg is the level's business; the bot uses whatever controls are up.
//
// AutopilotHazard marks where a failure can be provoked on purpose: `kind` is water, hits,
// cargo or crash, taken instead of the leg to the same `bay`. With a `manoeuvre`, a land vehicle
// comes to a full stop at the last point and then holds the manoeuvre's keys in turn, whatever it
// sees, so that the failure does not hang on how it got there.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

class AutopilotRoute : public platform::Component {
public:
    int bay = 0;
    std::vector<platform::Vec3> points;
    // Land vehicles: the cruise speed in km/h. The ship: the share of full stick, 0..1.
    float speed = 25.0f;
    // The helicopter: metres above its starting height to cruise at.
    float altitude = 10.0f;
};

class AutopilotHazard : public platform::Component {
public:
    int bay = 0;
    std::string kind;
    std::vector<platform::Vec3> points;
    float speed = 25.0f;
    // Each "KEYS SECONDS": the player's keys held together (W throttle, S brake and reverse, A
    // left, D right) and for how long; the last step may leave out its seconds and is then held
    // until the level ends.
    std::vector<std::string> manoeuvre;

    static constexpr std::string_view kKinds[] = {"water", "hits", "cargo", "crash"};
    static bool known_kind(std::string_view kind);

    struct Step {
        bool throttle = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        // Infinity for a last step held to the end.
        double seconds = 0.0;
    };
    // The manoeuvre's steps, or what is wrong with it.
    platform::Result<std::vector<Step>> steps() const;
};
