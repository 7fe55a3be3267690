#pragma once

// Turns a wheel's visible model about its own x axis every frame: at `SpeedOfTireRot` while the
// vehicle follows a path, at the physics wheel's rpm once StopWayPoint() has been called.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class WheelCollider;
}

class TireRotation : public platform::Component {
public:
    platform::Handle<platform::WheelCollider> Wheel;
    bool OnWayPoint = false;
    // Revolutions per minute while on a path: 150 is 900 degrees a second.
    float SpeedOfTireRot = 150.0f;

    void StopWayPoint() { OnWayPoint = false; }

    // Degrees of turn over `seconds` at `rpm`.
    static float turn_degrees(float rpm, float seconds) { return seconds * rpm / 60.0f * 360.0f; }

    void on_frame() override;
};
