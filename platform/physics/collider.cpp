/*
 * Enabling registers the collider with its engine's physics world; disabling removes it, if world_
 * is set.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"

namespace platform {

void Collider::on_enable() {
    PhysicsWorld::of(engine()).add(*this);
}

void Collider::on_disable() {
    if (world_ != nullptr) {
        world_->remove(*this);
    }
}

}  // namespace platform
