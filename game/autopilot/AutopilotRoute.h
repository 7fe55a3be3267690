#pragma once

// Where the autopilot goes on a level, authored on the level root beside its LevelsArchitecture.
//
// One AutopilotRoute per leg: the way points (world positions) driven, sailed or flown in order
// towards the bay `bay` of the level's ParkingObjects. The bay's own position closes the leg.
// `bay` -1 is a leg with no bay (the helicopter's landing zone): its last point is the goal.
// Which vehicle drives a leg is the level's business; the bot uses whatever controls are up.
//
// AutopilotHazard marks where a failure can be provoked on purpose: `kind` is water, hits,
// cargo or crash, taken instead of the leg to the same `bay`.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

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

    static constexpr std::string_view kKinds[] = {"water", "hits", "cargo", "crash"};
    static bool known_kind(std::string_view kind);
};
