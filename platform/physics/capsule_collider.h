#pragma once

#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    // End to end along `direction`, the caps included; never less than twice the radius.
    float height = 2.0f;
    // The long axis: 0 x, 1 y, 2 z.
    int direction = 1;

    ColliderShape shape() const override;
};

}  // namespace platform
