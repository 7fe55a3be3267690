#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// Ray casts that see only solid colliders in the world, and tell which child of a body's compound
// shape they hit. Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/detail/physics_scene.h"

namespace platform::detail {

struct BoxRayHit {
    btScalar fraction = 1.0f;  // of the way from `from` to `to`
    btVector3 normal;          // world space, unit, square to the face the ray enters by
};

// Where the ray from `from` to `to` enters the box of `half_extents` placed at `box`: its true
// faces and sharp edges, not the rounded shape Bullet's convex casts see. None when it misses, or
// starts inside.
std::optional<BoxRayHit> ray_enters_box(const btVector3& from, const btVector3& to,
                                        const btTransform& box, const btVector3& half_extents);

// The nearest solid hit, remembering which child of a compound shape it was. Boxes are answered
// exactly, by `cast`: a convex cast answers a ray against a large box only to a tolerance that
// grows with the box (its normal leans a few degrees this way and that from one ray to the next),
// and meets two flush boxes at their rounded edges, below the top, so that a ray beside the joint
// may find the next box's side face first. A ray that starts inside a box keeps the cast's answer.
class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const btVector3& from, const btVector3& to,
                     std::function<bool(const Entry&)> accept)
        : ClosestRayResultCallback(from, to), accept_(std::move(accept)) {}

    // Casts the ray through `world`; the result is in the base's fields and `child`.
    void cast(btCollisionWorld& world);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normal_in_world) override;
    int child = -1;

private:
    // A box the cast leaves to `cast`: child -1 for a box on its own.
    struct ExactBox {
        const btCollisionObject* object;
        int child;
    };
    bool starts_inside(const btTransform& placed, const btBoxShape& box) const;

    std::function<bool(const Entry&)> accept_;
    // Filled while the world walks its broadphase, which only asks through the const test.
    mutable std::vector<ExactBox> boxes_;
};

}  // namespace platform::detail
