#include "platform/physics/detail/vehicle_raycaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <cmath>

#include "platform/physics/detail/physics_scene.h"
#include "platform/physics/detail/solid_ray_callback.h"

namespace platform::detail {

namespace {

// A hit whose normal is further than this (as a cosine) from facing the ray may be on an edge or
// crease of the ground, where two faces meet at an angle.
constexpr btScalar kSquare = 0.995f;
// How far (metres) such a ray is moved to cast again.
constexpr btScalar kEdgeShift = 0.05f;

}  // namespace

bool VehicleRaycaster::cast(const btVector3& from, const btVector3& to, Hit& hit) const {
    SolidRayCallback callback(from, to, [this](const Entry& e) {
        return &e != &self_ && e.body != self_.body && scene_.layers_collide(e.layer, self_.layer);
    });
    // The GJK convex cast for the shapes other than boxes, which the callback answers exactly: the
    // default (subsimplex) one answers a ray only to a tolerance that grows with the shape.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    callback.cast(world_);
    if (!callback.hasHit()) {
        return false;
    }
    hit.point = callback.m_hitPointWorld;
    hit.normal = callback.m_hitNormalWorld.normalized();
    hit.fraction = callback.m_closestHitFraction;
    hit.object = callback.m_collisionObject;
    return true;
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    Hit hit;
    if (!cast(from, to, hit)) {
        return nullptr;
    }
    // On an edge or crease of the ground a ray meets a face leaning across it, and a wheel pushes
    // along its contact normal. Cast again a little across, towards the side the normal leans
    // from: where that finds a face square to the ray at about the same height, the wheel stands
    // on that face. A real step (a kerb) is higher and keeps its edge.
    const btVector3 down = (to - from).normalized();
    const btScalar facing = -down.dot(hit.normal);
    if (facing < kSquare) {
        btVector3 across = hit.normal - down * down.dot(hit.normal);
        if (across.length2() > 1e-8f) {
            const btVector3 shift = -across.normalized() * kEdgeShift;
            Hit again;
            const btScalar length = (to - from).length();
            if (cast(from + shift, to + shift, again) && -down.dot(again.normal) >= kSquare &&
                std::abs(again.fraction - hit.fraction) * length < kEdgeShift) {
                again.point -= shift;
                hit = again;
            }
        }
    }
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(hit.object);
}

}  // namespace platform::detail
