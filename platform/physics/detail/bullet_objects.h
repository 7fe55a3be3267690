#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// The Bullet objects of the colliders and rigid bodies: a collider's collision shape, a body's
// compound of its solid colliders and its rigid body, their entering and leaving the world, and
// their poses and settings kept in step with the components. Internal to platform/physics.

#include <string>

class btDiscreteDynamicsWorld;

namespace platform {

class Engine;

namespace detail {

struct BodyRecord;
struct ColliderRecord;
struct Entry;
class ContactDispatch;
class PhysicsScene;

class BulletObjects {
public:
    BulletObjects(Engine& engine, PhysicsScene& scene, btDiscreteDynamicsWorld& world,
                  ContactDispatch& contacts)
        : engine_(engine), scene_(scene), world_(world), contacts_(contacts) {}

    // The collider's shape at its scale; false, with the reason logged once, when the collider
    // cannot have one.
    bool build_shape(ColliderRecord& c);
    // A static collider or trigger enters the world (when it has a shape) or leaves it.
    void add_standalone(ColliderRecord& c);
    void remove_standalone(ColliderRecord& c);
    // A standalone collider whose shape changed: out of the world, and back in with a new shape.
    void reshape_standalone(ColliderRecord& c);
    // Leaves and enters the world again, so that its pairs form anew.
    void readd(Entry& e);
    // Takes a solid collider out of its body's compound shape at once.
    static void remove_child(BodyRecord& b, const ColliderRecord& c);

    // Builds the body from its solid colliders and wheels, keeping its velocities, for steps of
    // `step` seconds, and puts it in the world.
    void rebuild(BodyRecord& b, float step);
    void remove_from_world(BodyRecord& b);

    // Before a step of `seconds`: the component's settings and pose into Bullet.
    void sync_before_step(BodyRecord& b, float seconds);
    void sync_before_step(ColliderRecord& c);
    // After the step: the body's pose into its transform.
    static void write_back(BodyRecord& b);
    // To where the component stands now, at rest.
    void teleport(BodyRecord& b);
    void teleport(ColliderRecord& c);

private:
    void add_to_world(BodyRecord& b);
    void apply_body_settings(BodyRecord& b, float seconds);
    void set_kinematic(BodyRecord& b, bool kinematic, float step);
    void report(ColliderRecord& c, const std::string& error);

    Engine& engine_;
    PhysicsScene& scene_;
    btDiscreteDynamicsWorld& world_;
    ContactDispatch& contacts_;
};

}  // namespace detail
}  // namespace platform
