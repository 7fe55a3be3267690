/*
 * Registers the wheel's build settings and adds or removes the wheel from the engine's physics
 * world as it is enabled or disabled.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/component_registry.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {
// Motor torque, brake torque and steering angle are left out, as a controller sets them at run
// time.
const auto registration = register_component<WheelCollider>("WheelCollider")
                              .field("center", &WheelCollider::center)
                              .field("radius", &WheelCollider::radius)
                              .field("suspension_distance", &WheelCollider::suspension_distance)
                              .field("spring", &WheelCollider::spring)
                              .field("damper", &WheelCollider::damper)
                              .field("friction", &WheelCollider::friction)
                              .field("roll_influence", &WheelCollider::roll_influence);
}

void WheelCollider::on_enable() {
    PhysicsWorld::of(engine()).add(*this);
}

void WheelCollider::on_disable() {
    // world_ is null when the wheel was never added or has already been removed.
    if (world_ != nullptr) {
        world_->remove(*this);
    }
}

}  // namespace platform
