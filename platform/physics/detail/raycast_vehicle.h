#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// A body's wheel colliders as one Bullet raycast vehicle: built with the body, driven from the
// wheel colliders before each step and read back into them after it. Internal to
// platform/physics.

#include "platform/physics/detail/bullet_conversions.h"

class btCollisionWorld;

namespace platform::detail {

struct BodyRecord;
class PhysicsScene;

class RaycastVehicle {
public:
    // Builds the vehicle of `b` (none when it has no wheels) for its body placed at `frame`, its
    // wheels' rays cast in `world`. Automatic springs and dampers follow the body's mass.
    static void build(BodyRecord& b, const Pose& frame, PhysicsScene& scene,
                      btCollisionWorld& world);

    // Motor torque, brake and steering of every wheel for a step of `seconds`; a braking wheel
    // has no motor.
    static void drive(BodyRecord& b, float seconds);

    // Contact, rpm and pose of every wheel after a step of `seconds`.
    static void read_wheels(BodyRecord& b, float seconds);
};

}  // namespace platform::detail
