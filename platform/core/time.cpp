#include "platform/core/time.h"

#include <stdexcept>
#include <string>

namespace platform {

void Time::set_physics_step(float seconds) {
    if (!(seconds > 0.0f)) {
        throw std::invalid_argument("physics step must be positive, got " + std::to_string(seconds));
    }
    physics_step_ = seconds;
}

void Time::set_time_scale(float scale) { time_scale_ = scale > 0.0f ? scale : 0.0f; }

}  // namespace platform
