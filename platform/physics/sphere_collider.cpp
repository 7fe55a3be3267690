/*
 * Makes the sphere collider known to the component registry and describes its shape, as a kind and
 * an unscaled radius, to code that works with any Collider.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/core/component_registry.h"

namespace platform {

namespace {
const auto registration = register_component<SphereCollider>("SphereCollider")
                              .field<bool>("is_trigger", &Collider::is_trigger)
                              .field<Vec3>("center", &Collider::center)
                              .field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::kSphere;
    s.radius = radius;
    return s;
}

}  // namespace platform
