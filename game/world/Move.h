#pragma once

// A prop that jumps along the world z axis between `min` and `max`, following |sin(1.5 t)| of
// the scaled game time t, updated `speed` times a second and still in between. Its start x and y
// are kept; its start z plays no part.

#include "platform/core/component.h"
#include "platform/core/math.h"

class Move : public platform::Component {
public:
    // Updates per second.
    float speed = 10.0f;
    float min = -15.0f;
    float max = 15.0f;

    // The offset above `min` at game time `t` seconds.
    static float offset_at(double t, float min, float max);

    void on_first_frame() override;
    void on_frame() override;

private:
    platform::Vec3 start_;
    float waitTime = 0.0f;
    float timer = 0.0f;
    float addedSpeed = 0.0f;
};
