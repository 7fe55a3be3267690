/*
 * Registers the box collider's fields by name and describes its shape to the physics world.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/component_registry.h"

namespace platform {

namespace {
const auto registration = register_component<BoxCollider>("BoxCollider")
                              .field<bool>("is_trigger", &Collider::is_trigger)
                              .field<Vec3>("center", &Collider::center)
                              .field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::kBox;
    // Passed on unscaled and as full extents, not half extents.
    s.size = size;
    return s;
}

}  // namespace platform
