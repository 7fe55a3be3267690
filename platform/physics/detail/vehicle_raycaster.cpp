#include "platform/physics/detail/vehicle_raycaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/detail/physics_scene.h"
#include "platform/physics/detail/solid_ray_callback.h"

namespace platform::detail {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    SolidRayCallback callback(from, to, [this](const Entry& e) {
        return &e != &self_ && e.body != self_.body && scene_.layers_collide(e.layer, self_.layer);
    });
    // The GJK convex cast: the default (subsimplex) one answers a ray against a large box only to
    // a tolerance that grows with the box, and wheels on it rock and creep.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return nullptr;
    }
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
}

}  // namespace platform::detail
