#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// The rays of a body's wheels: they skip triggers, the body itself and layers the body does not
// collide with. Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace platform::detail {

struct Entry;
class PhysicsScene;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsScene& scene, btCollisionWorld& world, const Entry& self)
        : scene_(scene), world_(world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    struct Hit {
        btVector3 point;
        btVector3 normal;
        btScalar fraction = 1.0f;
        const btCollisionObject* object = nullptr;
    };
    bool cast(const btVector3& from, const btVector3& to, Hit& hit) const;

    PhysicsScene& scene_;
    btCollisionWorld& world_;
    const Entry& self_;
};

}  // namespace platform::detail
