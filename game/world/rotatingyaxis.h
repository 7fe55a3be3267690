#pragma once

// A prop that spins one degree per frame (so its speed follows the frame rate): its world
// rotation is (270, x, 0) degrees, then x grows by 1. Only x modulo 360 shows.

#include "platform/core/component.h"

class rotatingyaxis : public platform::Component {
public:
    float x = 0.0f;

    void on_frame() override;
};
