#pragma once

// Ray casts that see only solid colliders in the world, and tell which child of a body's compound
// shape they hit. Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <utility>

#include "platform/physics/detail/physics_scene.h"

namespace platform::detail {

// The nearest solid hit, remembering which child of a compound shape it was.
class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const btVector3& from, const btVector3& to,
                     std::function<bool(const Entry&)> accept)
        : ClosestRayResultCallback(from, to), accept_(std::move(accept)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entry* e = entry_of(proxy);
        return e != nullptr && e->alive && e->kind != EntryKind::kTrigger && accept_(*e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normal_in_world) override {
        child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
    }
    int child = -1;

private:
    std::function<bool(const Entry&)> accept_;
};

}  // namespace platform::detail
