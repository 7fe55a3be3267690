#pragma once

// A component whose colour animations and tweens may drive: UI images and texts, lights.
// Implemented by the components themselves, so the animating code needs no knowledge of them.

#include "platform/core/math.h"

namespace platform {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color current_color() const = 0;
    virtual void apply_color(Color color) = 0;
};

}  // namespace platform
