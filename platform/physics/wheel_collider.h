#pragma once

// A wheel of the nearest Rigidbody on its object or above it: a ray cast down from the wheel's
// position (plus `center`) along the body's down axis each physics step, with a spring and
// damper and tyre friction. The body's wheels together make a raycast vehicle; wheels never
// touch triggers.
//
// The wheel's build (center to roll_influence) is read when its body is built. A controller sets
// motor_torque, brake_torque and steer_angle at any time; the physics world reads them before
// every step. A wheel with brake torque gets no motor torque that step. The
// readings (rpm, ground contact, wheel pose) are those after the latest step.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

namespace detail {
class RaycastVehicle;
struct WheelRecord;
}  // namespace detail
class PhysicsWorld;

class WheelCollider : public Component {
public:
    Vec3 center;
    float radius = 0.5f;
    // How far the wheel hangs below its position at full extension, metres.
    float suspension_distance = 0.3f;
    // Newtons per metre and newton-seconds per metre; 0 tunes them to the body's mass (a
    // natural frequency of 1.8 Hz with the load shared by the wheels, damping 0.4 of critical).
    float spring = 0.0f;
    float damper = 0.0f;
    // Tyre grip: the largest friction force is this times the load on the wheel.
    float friction = 1.5f;
    // 0..1: how much of the sideways tyre force rolls the body (lower is steadier).
    float roll_influence = 0.1f;

    // Newton-metres at the wheel, positive driving forward; degrees, positive turning right.
    float motor_torque = 0.0f;
    float brake_torque = 0.0f;
    float steer_angle = 0.0f;

    // Revolutions per minute, positive rolling forward.
    float rpm() const { return rpm_; }
    bool is_grounded() const { return grounded_; }
    // Where the wheel's centre is and how it is turned, in the world.
    Vec3 wheel_position() const { return wheel_position_; }
    Quat wheel_rotation() const { return wheel_rotation_; }
    Vec3 ground_point() const { return ground_point_; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    friend class detail::RaycastVehicle;
    PhysicsWorld* world_ = nullptr;
    detail::WheelRecord* record_ = nullptr;
    float rpm_ = 0.0f;
    bool grounded_ = false;
    Vec3 wheel_position_;
    Quat wheel_rotation_;
    Vec3 ground_point_;
};

}  // namespace platform
