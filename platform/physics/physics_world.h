#pragma once

// The simulated world of one engine, on Bullet: one single-threaded, single-precision world
// stepped at the engine's physics step (step 4 of a frame, engine.h).
//
// Each physics step, in order:
//   1. colliders, bodies and wheels enabled or changed since the last step are (re)built;
//      kinematic bodies, static colliders and triggers take the pose of their transforms; a
//      dynamic body whose transform was moved by code jumps there, keeping its velocity;
//   2. the world is stepped by the step length;
//   3. dynamic bodies write their poses to their transforms; wheels update their readings;
//   4. contacts are gathered and compared with the previous step's, and the contact hooks are
//      called: exits first, then enters, then stays, each in a fixed order (by when the two
//      colliders entered the world), the lower side's object first. Every created component of
//      each object is called, in component order, while its object stays active.
//
// Contact rules. A body's solid colliders count as one: a pair is one body, trigger or static
// collider against another, and `other` is the object that carries the other side (the body's
// object for a body). A trigger reports enter once, stay every step while the pair overlaps (the
// entering step included), and exit once. Collisions need a dynamic body on one side and no
// trigger; they report enter and exit. A trigger detects bodies (dynamic or kinematic), never
// another trigger; a trigger that rides a body (on its object or below it) also detects static
// colliders and terrain, while a static trigger does not. Two sides collide or detect each
// other only when their objects' layers do in the layer matrix (everything by default).
//
// Handlers may deactivate, destroy or move objects. A collider, body or object that is disabled,
// deactivated or destroyed leaves the world at once and its pairs are dropped without an exit
// call; the rest of that step's calls for those pairs are skipped. Reactivation puts it back.
// A Collision's normal points from the other side towards the receiving object; its relative
// velocity is the receiver's velocity minus the other's at the contact point, as they were at the
// start of the step (the speed of the impact, for an enter).

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace platform {

class Collider;
class Engine;
class Rigidbody;
class SceneObject;
class WheelCollider;
enum class ForceMode;

namespace detail {
class PhysicsScene;
}

struct RaycastHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

class PhysicsWorld : public EngineSystem {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world; throws std::logic_error when none is installed.
    static PhysicsWorld& of(Engine& engine);

    // Metres per second squared; (0, -9.81, 0) by default.
    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    // Layers are 0..31; a layer out of range throws std::out_of_range.
    void set_layers_collide(int layer_a, int layer_b, bool collide);
    bool layers_collide(int layer_a, int layer_b) const;

    // The nearest solid collider along the ray on a layer in `layer_mask` (bit n for layer n),
    // other than those of `ignore`; triggers are never hit.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                      std::uint32_t layer_mask = 0xffffffffu,
                                      const Rigidbody* ignore = nullptr);

    // Bullet objects in the world, for tests and diagnostics.
    int collision_object_count() const;

    void physics_step(Engine& engine, float seconds) override;
    // The object and its subtree: bodies, colliders and triggers jump to their transforms and
    // dynamic bodies stop.
    void on_teleport(SceneObject& object) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);

    Vec3 velocity(const Rigidbody& body);
    void set_velocity(Rigidbody& body, Vec3 velocity);
    Vec3 angular_velocity(const Rigidbody& body);
    void set_angular_velocity(Rigidbody& body, Vec3 degrees_per_second);
    Vec3 world_center_of_mass(const Rigidbody& body);
    void apply_force(Rigidbody& body, Vec3 world_force, ForceMode mode);
    void apply_force_at(Rigidbody& body, Vec3 world_force, Vec3 world_point, ForceMode mode);
    void apply_torque(Rigidbody& body, Vec3 world_torque, ForceMode mode);

    std::unique_ptr<detail::PhysicsScene> scene_;
};

// Adds the physics world to the engine (once; later calls return the same world). Call it before
// objects with physics components are activated.
PhysicsWorld& install_physics(Engine& engine);

}  // namespace platform
