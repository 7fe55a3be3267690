/*
 * Registers the capsule collider's fields by name and turns them into a shape description.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/core/component_registry.h"

namespace platform {

namespace {
const auto registration = register_component<CapsuleCollider>("CapsuleCollider")
                              .field<bool>("is_trigger", &Collider::is_trigger)
                              .field<Vec3>("center", &Collider::center)
                              .field("radius", &CapsuleCollider::radius)
                              .field("height", &CapsuleCollider::height)
                              .field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::kCapsule;
    s.radius = radius;
    // Includes both caps: the default height 2 and radius 0.5 leave a straight part of 2 - 2 * 0.5
    // = 1.
    s.height = height;
    s.axis = direction;
    return s;
}

}  // namespace platform
