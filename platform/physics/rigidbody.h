#pragma once

// A simulated body on the object that carries it, shaped by the colliders on that object and on
// its children (those without a body of their own).
//
// The public fields are scene-configured and are read by the physics world before every physics
// step, so changing them at run time takes effect at the next step: switching `is_kinematic`
// keeps the pose (a body turned kinematic stops where it is; turned dynamic it starts from rest).
// A kinematic body follows its transform; a dynamic body writes its pose to the transform after
// every step, and a transform moved by code between steps moves the body (keeping its velocity).
//
// Units: kilograms, metres, seconds, newtons; angular velocity in degrees per second. Forces and
// torques are collected until the next physics step and then cleared. All main thread.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace detail {
class PhysicsScene;
struct BodyRecord;
}  // namespace detail
class PhysicsWorld;

enum class ForceMode {
    // Continuous: newtons (newton-metres for torques) acting over the next step, so the effect
    // scales with the step length and divides by the mass.
    kForce,
    // Newton-seconds applied at once: the velocity changes before the next step.
    kImpulse,
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    // Linear and angular damping per second: each step keeps (1 - drag * step) of the velocity.
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    // In the object's own axes, from its origin.
    Vec3 center_of_mass;
    // A dynamic body that interpolates is drawn between its last two physics steps, so that it
    // moves evenly on screen at any frame rate (Transform::render_position and the others); its
    // transform still holds the pose of the latest step. Off by default; every vehicle turns it
    // on. Costs a blend per render read.
    bool interpolate = false;

    // World metres per second; zero while the body is not in the world (inactive object).
    Vec3 velocity() const;
    void set_velocity(Vec3 velocity);
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 degrees_per_second);

    // Forces in world axes, acting at the centre of mass or at a world point.
    void add_force(Vec3 force, ForceMode mode = ForceMode::kForce);
    void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::kForce);
    // Force in the body's own axes.
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::kForce);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::kForce);
    // Torque about the body's own axes.
    void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::kForce);
    // Pushes the body away from `center`: `force` at the centre, falling off linearly to nothing
    // at `radius` (no falloff when radius is 0); nothing beyond it. `upwards_modifier` lowers the
    // apparent centre, which lifts what it pushes.
    void add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier = 0.0f,
                             ForceMode mode = ForceMode::kForce);

    // The world-space centre of mass.
    Vec3 world_center_of_mass() const;
    // In the world: enabled on an active object while a physics world is installed.
    bool is_simulated() const { return record_ != nullptr; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    friend class detail::PhysicsScene;
    PhysicsWorld* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

// Freezes (true) or releases (false) the body on `object` from the next physics step on. False,
// and nothing changed, when the object carries no Rigidbody.
bool set_kinematic(SceneObject& object, bool kinematic);

}  // namespace platform
