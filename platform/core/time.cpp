/*
 * Checks or clamps the values set on the clocks and works out the blend fraction between physics
 * steps.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

void Time::set_physics_step(float seconds) {
    // Negated so that NaN is refused too; physics_fraction() divides by this step.
    if (!(seconds > 0.0f)) {
        throw std::invalid_argument("physics step must be positive, got " +
                                    std::to_string(seconds));
    }
    physics_step_ = seconds;
}

float Time::physics_fraction() const {
    return std::clamp(static_cast<float>(physics_pending_ / physics_step_), 0.0f, 1.0f);
}

void Time::set_time_scale(float scale) {
    time_scale_ = scale > 0.0f ? scale : 0.0f;
}

}  // namespace platform
