/*
 * Connects the physics components to the Bullet scene: calls are checked, converted between engine
 * and Bullet types and units, and passed to the one PhysicsScene owned here. Adding a component
 * stores a scene record in it, and later calls find its Bullet body through that record until
 * removal clears it. Reads give zero when there is no Bullet body, and writes then do nothing.
 * install_physics has to run before PhysicsWorld::of can succeed.
 */
#include "platform/physics/physics_world.h"

#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_conversions.h"
#include "platform/physics/detail/physics_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

namespace {

using detail::bt;
using detail::vec;

// The scene indexes its mask array and shifts by the layer without a check of its own, so a bad
// number has to be stopped here.
void check_layer(int layer) {
    if (layer < 0 || layer >= PhysicsWorld::kLayerCount) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is not 0 to " +
                                std::to_string(PhysicsWorld::kLayerCount - 1));
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : scene_(std::make_unique<detail::PhysicsScene>(engine)) {}

// Defined where PhysicsScene is a complete type, which deleting it through a unique_ptr requires.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* world = engine.system<PhysicsWorld>()) {
        return *world;
    }
    throw std::logic_error(
        "no physics world: call platform::install_physics(engine) before activating physics "
        "components");
}

Vec3 PhysicsWorld::gravity() const {
    return scene_->gravity();
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
    scene_->set_gravity(gravity);
}

// Both layers are checked before anything is changed, so a call that throws leaves the table as it
// was.
void PhysicsWorld::set_layers_collide(int layer_a, int layer_b, bool collide) {
    check_layer(layer_a);
    check_layer(layer_b);
    scene_->set_layers_collide(layer_a, layer_b, collide);
}

bool PhysicsWorld::layers_collide(int layer_a, int layer_b) const {
    check_layer(layer_a);
    check_layer(layer_b);
    return scene_->layers_collide(layer_a, layer_b);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t layer_mask, const Rigidbody* ignore) {
    // No body to ignore and a body without a record reach the scene as the same null pointer.
    return scene_->raycast(origin, direction, max_distance, layer_mask,
                           ignore != nullptr ? ignore->record_ : nullptr);
}

int PhysicsWorld::collision_object_count() const {
    return scene_->collision_object_count();
}

void PhysicsWorld::physics_step(Engine& /*engine*/, float seconds) {
    scene_->step(seconds);
}

void PhysicsWorld::on_teleport(SceneObject& object) {
    scene_->teleport(object);
}

// The scene owns the record; the component only borrows the pointer, which must be dropped on
// removal.
void PhysicsWorld::add(Collider& collider) {
    collider.world_ = this;
    collider.record_ = scene_->add(collider);
}

// The null test makes a second removal harmless, as the first one clears the record.
void PhysicsWorld::remove(Collider& collider) {
    if (collider.record_ != nullptr) {
        scene_->remove(collider.record_);
    }
    collider.record_ = nullptr;
    collider.world_ = nullptr;
}

void PhysicsWorld::add(Rigidbody& body) {
    body.world_ = this;
    body.record_ = scene_->add(body);
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (body.record_ != nullptr) {
        scene_->remove(body.record_);
    }
    body.record_ = nullptr;
    body.world_ = nullptr;
}

void PhysicsWorld::add(WheelCollider& wheel) {
    wheel.world_ = this;
    wheel.record_ = scene_->add(wheel);
}

void PhysicsWorld::remove(WheelCollider& wheel) {
    if (wheel.record_ != nullptr) {
        scene_->remove(wheel.record_);
    }
    wheel.record_ = nullptr;
    wheel.world_ = nullptr;
    // Without a record no step updates the wheel again, so its last speed and contact would
    // otherwise linger. The ground point and wheel pose keep their last values.
    wheel.rpm_ = 0.0f;
    wheel.grounded_ = false;
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    return rb != nullptr ? vec(rb->getLinearVelocity()) : Vec3::zero();
}

void PhysicsWorld::set_velocity(Rigidbody& body, Vec3 velocity) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    // The kinematic flag is read only once a Bullet body has been found. Kinematic bodies ignore
    // the call.
    if (rb != nullptr && !body.record_->kinematic) {
        rb->setLinearVelocity(bt(velocity));
        // Setting a velocity does not wake a sleeping body, and Bullet does not move one that
        // sleeps; activating also restarts its sleep timer.
        rb->activate(true);
    }
}

Vec3 PhysicsWorld::angular_velocity(const Rigidbody& body) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    // Bullet works in radians per second, the components in degrees: pi comes back as 180.
    return rb != nullptr ? vec(rb->getAngularVelocity()) * kRadToDeg : Vec3::zero();
}

void PhysicsWorld::set_angular_velocity(Rigidbody& body, Vec3 degrees_per_second) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    if (rb != nullptr && !body.record_->kinematic) {
        rb->setAngularVelocity(bt(degrees_per_second * kDegToRad));
        rb->activate(true);
    }
}

Vec3 PhysicsWorld::world_center_of_mass(const Rigidbody& body) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    // A Bullet body's origin is its centre of mass, so this is already in world space and needs no
    // offset.
    return rb != nullptr ? vec(rb->getCenterOfMassPosition()) : Vec3::zero();
}

void PhysicsWorld::apply_force(Rigidbody& body, Vec3 world_force, ForceMode mode) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    if (rb == nullptr || body.record_->kinematic) {
        return;
    }
    // An impulse changes the velocity at once, while a force is gathered and acts over the next
    // step. On 2 kg, an impulse of 10 N s adds 5 m/s; a force of 10 N over a 0.02 s step adds 0.1
    // m/s, damping aside. Modes other than kImpulse count as a force.
    if (mode == ForceMode::kImpulse) {
        rb->applyCentralImpulse(bt(world_force));
    } else {
        rb->applyCentralForce(bt(world_force));
    }
    rb->activate(true);
}

void PhysicsWorld::apply_force_at(Rigidbody& body, Vec3 world_force, Vec3 world_point,
                                  ForceMode mode) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    if (rb == nullptr || body.record_->kinematic) {
        return;
    }
    // Bullet wants the point relative to the centre of mass, in world axes, and adds the torque
    // arm x force: 10 N along y applied 1 m out along x turns the body with 10 N m about z.
    const btVector3 arm = bt(world_point) - rb->getCenterOfMassPosition();
    if (mode == ForceMode::kImpulse) {
        rb->applyImpulse(bt(world_force), arm);
    } else {
        rb->applyForce(bt(world_force), arm);
    }
    rb->activate(true);
}

void PhysicsWorld::apply_torque(Rigidbody& body, Vec3 world_torque, ForceMode mode) {
    btRigidBody* rb = scene_->bullet_body(body.record_);
    if (rb == nullptr || body.record_->kinematic) {
        return;
    }
    // An impulse changes the spin at once, by an amount that depends on the body's inertia; a
    // torque waits for the step. Neither moves the centre of mass.
    if (mode == ForceMode::kImpulse) {
        rb->applyTorqueImpulse(bt(world_torque));
    } else {
        rb->applyTorque(bt(world_torque));
    }
    rb->activate(true);
}

// Calling it again returns the world already installed, so components keep their records. The
// engine takes ownership of a new one.
PhysicsWorld& install_physics(Engine& engine) {
    if (PhysicsWorld* world = engine.system<PhysicsWorld>()) {
        return *world;
    }
    return engine.add_system(std::make_unique<PhysicsWorld>(engine));
}

}  // namespace platform
