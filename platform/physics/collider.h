#pragma once

// The base of the shapes that bodies collide with and that triggers detect.
//
// A collider belongs to the nearest Rigidbody on its object or above it; with none, it is static.
// A trigger collider takes part in no collision: it reports what overlaps it. Contacts reach the
// components of both objects through the contact hooks (component.h) after each physics step;
// see physics_world.h for the rules. The scene-configured fields are read before every physics
// step; sizes are in the object's own units, scaled by the object's scale.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

namespace detail {
class PhysicsScene;
struct ColliderRecord;
}  // namespace detail
class PhysicsWorld;

// What a collider is, for the physics world to build it from.
struct ColliderShape {
    enum class Kind { kBox, kSphere, kCapsule, kTerrain };
    Kind kind = Kind::kBox;
    Vec3 size;                   // box: full extents
    float radius = 0.0f;         // sphere and capsule
    float height = 0.0f;         // capsule: end to end, caps included
    int axis = 1;                // capsule: 0 x, 1 y, 2 z
    std::uint64_t revision = 0;  // terrain: changes whenever its data does
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    bool is_trigger = false;
    // Offset of the shape from the object's origin, in its own axes.
    Vec3 center;

    virtual ColliderShape shape() const = 0;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    friend class detail::PhysicsScene;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
};

}  // namespace platform
