/*
 * Connects a body component to the physics world and offers forces in several forms. Enabling adds
 * the body to the engine's world, which fills in world_ and record_; disabling removes it and
 * clears them. In between, velocity and force calls go through world_, and outside that time they
 * read zero or do nothing. The relative and explosion variants only work out a world-space vector
 * and hand it to add_force or add_torque.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {
const auto registration = register_component<Rigidbody>("Rigidbody")
                              .field("mass", &Rigidbody::mass)
                              .field("drag", &Rigidbody::drag)
                              .field("angular_drag", &Rigidbody::angular_drag)
                              .field("use_gravity", &Rigidbody::use_gravity)
                              .field("is_kinematic", &Rigidbody::is_kinematic)
                              .field("center_of_mass", &Rigidbody::center_of_mass)
                              .field("interpolate", &Rigidbody::interpolate);
}

// Throws std::logic_error when no physics world has been installed on the engine.
void Rigidbody::on_enable() {
    PhysicsWorld::of(engine()).add(*this);
}

void Rigidbody::on_disable() {
    if (world_ != nullptr) {
        world_->remove(*this);
    }
}

Vec3 Rigidbody::velocity() const {
    return world_ != nullptr ? world_->velocity(*this) : Vec3::zero();
}

void Rigidbody::set_velocity(Vec3 velocity) {
    if (world_ != nullptr) {
        world_->set_velocity(*this, velocity);
    }
}

Vec3 Rigidbody::angular_velocity() const {
    return world_ != nullptr ? world_->angular_velocity(*this) : Vec3::zero();
}

void Rigidbody::set_angular_velocity(Vec3 degrees_per_second) {
    if (world_ != nullptr) {
        world_->set_angular_velocity(*this, degrees_per_second);
    }
}

Vec3 Rigidbody::world_center_of_mass() const {
    if (world_ != nullptr) {
        return world_->world_center_of_mass(*this);
    }
    // Outside the world there is no Bullet body to ask, so the point is worked out from the
    // transform. An unrotated object at (0, 1, 0) with scale 2 and center_of_mass (0, 0.5, 0)
    // gives (0, 2, 0).
    const Transform& t = transform();
    return t.position() + t.rotation() * scale(center_of_mass, t.lossy_scale());
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    if (world_ != nullptr) {
        world_->apply_force(*this, force, mode);
    }
}

void Rigidbody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
    if (world_ != nullptr) {
        world_->apply_force_at(*this, force, world_point, mode);
    }
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
    add_force(transform().rotation() * force, mode);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    if (world_ != nullptr) {
        world_->apply_torque(*this, torque, mode);
    }
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
    add_torque(transform().rotation() * torque, mode);
}

void Rigidbody::add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier,
                                    ForceMode mode) {
    const Vec3 origin = center - Vec3::up() * upwards_modifier;
    const Vec3 away = world_center_of_mass() - origin;
    const float distance = away.length();
    if (radius > 0.0f && distance > radius) {
        return;
    }
    // With force 100, radius 10 and a distance of 4 the falloff is 0.6, so a push of 60 is
    // applied. The return above keeps the falloff from going negative.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // A centre of mass practically on the origin has no usable direction, so the push goes
    // straight up instead of dividing by almost zero.
    const Vec3 direction = distance > 1e-6f ? away / distance : Vec3::up();
    add_force(direction * (force * falloff), mode);
}

bool set_kinematic(SceneObject& object, bool kinematic) {
    auto* body = object.get_component<Rigidbody>();
    if (body == nullptr) {
        return false;
    }
    // Only the field changes here; the simulated body follows when the physics world next reads
    // it.
    body->is_kinematic = kinematic;
    return true;
}

}  // namespace platform
