#pragma once

#include "platform/physics/collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    // Full extents along the object's axes.
    Vec3 size = Vec3::one();

    ColliderShape shape() const override;
};

}  // namespace platform
