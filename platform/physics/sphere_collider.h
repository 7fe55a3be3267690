#pragma once

#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    // Scaled by the largest of the object's scale factors.
    float radius = 0.5f;

    ColliderShape shape() const override;
};

}  // namespace platform
