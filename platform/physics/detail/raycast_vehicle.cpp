/*
 * Mirrors a body's wheel colliders in a Bullet raycast vehicle and carries values both ways around
 * a step. Building numbers the wheels in the order they are added, and the later calls reach
 * Bullet's copy of a wheel by that number, skipping any still at -1. Spring, damper and friction
 * settings are copied at build time, while torque, brake and steering are handed over afresh by
 * each drive.
 */
#include "platform/physics/detail/raycast_vehicle.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/core/transform.h"
#include "platform/physics/detail/physics_scene.h"
#include "platform/physics/detail/vehicle_raycaster.h"
#include "platform/physics/wheel_collider.h"

namespace platform::detail {

namespace {

constexpr float kWheelFrequency = 1.8f;     // Hz, for automatic springs
constexpr float kWheelDampingRatio = 0.4f;  // of critical, for automatic dampers

}  // namespace

void RaycastVehicle::build(BodyRecord& b, const Pose& frame, PhysicsScene& scene,
                           btCollisionWorld& world) {
    for (WheelRecord* w : b.wheels) {
        w->index = -1;
    }
    if (b.wheels.empty()) {
        return;
    }
    // The vehicle keeps a bare pointer to the raycaster, so the raycaster must live at least as
    // long as the vehicle.
    b.raycaster = std::make_unique<VehicleRaycaster>(scene, world, b.entry);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    const Quat to_local = frame.rotation.inverse();
    const float count = static_cast<float>(b.wheels.size());
    // Stiffness per kilogram is omega squared, shared among the wheels: 1.8 Hz is about 11.3
    // rad/s, giving 128 in all, or 32 for each of four wheels.
    const float omega = 2.0f * std::numbers::pi_v<float> * kWheelFrequency;
    int index = 0;
    for (WheelRecord* w : b.wheels) {
        const WheelCollider& wc = *w->component;
        const Transform& t = wc.transform();
        const Vec3 mount = t.position() + t.rotation() * scale(wc.center, t.lossy_scale());
        // Bullet carries the mount along with the body's own transform, so `frame` has to be that
        // pose or the wheels sit displaced.
        const Vec3 local = to_local * (mount - frame.position);
        const float radius = std::max(wc.radius, 0.01f);
        const float rest = std::max(wc.suspension_distance, 0.0f);
        btWheelInfo& info = b.vehicle->addWheel(bt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                rest, radius, tuning, local.z > 0.0f);
        // The vehicle's spring and damper act per kilogram of the whole body.
        const float stiffness = wc.spring > 0.0f ? wc.spring / b.mass : omega * omega / count;
        // Critical damping for one of n wheels is 2 * sqrt(stiffness / n): 32 over four wheels
        // gives 5.66, and the 0.4 ratio leaves about 2.26.
        const float damping = wc.damper > 0.0f
                                  ? wc.damper / b.mass
                                  : 2.0f * kWheelDampingRatio * std::sqrt(stiffness / count);
        info.m_suspensionStiffness = stiffness;
        info.m_wheelsDampingCompression = damping;
        info.m_wheelsDampingRelaxation = damping;
        info.m_frictionSlip = wc.friction;
        info.m_rollInfluence = wc.roll_influence;
        // Travel equal to the rest length lets the suspension close completely: 0.3 m becomes 30
        // cm and a shortest length of 0.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        info.m_maxSuspensionForce = b.mass * 9.81f * 20.0f;
        w->index = index++;
    }
    b.vehicle->resetSuspension();
}

void RaycastVehicle::drive(BodyRecord& b, float seconds) {
    if (b.vehicle == nullptr) {
        return;
    }
    for (WheelRecord* w : b.wheels) {
        if (w->index < 0) {
            continue;
        }
        const WheelCollider& wc = *w->component;
        const float radius = std::max(wc.radius, 0.01f);
        // Bullet looks at the brake only while the engine force is zero, so the motor is cleared
        // here.
        if (wc.brake_torque > 0.0f) {
            b.vehicle->applyEngineForce(0.0f, w->index);
            // Bullet takes the brake as an impulse: 300 N m at radius 0.3 m is 1000 N, or 20 N s
            // over 0.02 s.
            b.vehicle->setBrake(wc.brake_torque / radius * seconds, w->index);
        } else {
            b.vehicle->applyEngineForce(wc.motor_torque / radius, w->index);
            b.vehicle->setBrake(0.0f, w->index);
        }
        b.vehicle->setSteeringValue(wc.steer_angle * kDegToRad, w->index);
    }
}

void RaycastVehicle::read_wheels(BodyRecord& b, float seconds) {
    if (b.vehicle == nullptr) {
        return;
    }
    const Quat body_rotation = quat(b.body->getWorldTransform().getRotation());
    for (WheelRecord* w : b.wheels) {
        if (w->index < 0) {
            continue;
        }
        WheelCollider& wc = *w->component;
        const btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
        // Read before updateWheelTransform, which clears the contact.
        wc.grounded_ = info.m_raycastInfo.m_isInContact;
        wc.ground_point_ = vec(info.m_raycastInfo.m_contactPointWS);
        // The delta is radians turned in the step, so `seconds` must be that step's length and not
        // zero: 0.2 rad in 0.02 s is about 95.5 rpm.
        wc.rpm_ = b.kinematic
                      ? 0.0f
                      : info.m_deltaRotation / seconds * 60.0f / (2.0f * std::numbers::pi_v<float>);
        b.vehicle->updateWheelTransform(w->index, false);
        wc.wheel_position_ = vec(b.vehicle->getWheelTransformWS(w->index).getOrigin());
        // Applied right to left: spin about the axle, then steer, then the body's rotation.
        wc.wheel_rotation_ = body_rotation * Quat::angle_axis(wc.steer_angle, Vec3::up()) *
                             Quat::angle_axis(info.m_rotation * kRadToDeg, Vec3::right());
    }
}

}  // namespace platform::detail
