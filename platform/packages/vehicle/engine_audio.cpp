/*
 * Turns a vehicle's speed into the pitch and volume of a sound source. Each frame it reads forward
 * speed and tuned top speed from the controller and maps them through one clamped fraction. The
 * pitch is eased between frames, while the volume follows the speed directly.
 */
#include "platform/packages/vehicle/engine_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/packages/vehicle/vehicle_controller.h"

namespace platform {

namespace {

const auto registration = register_component<EngineAudio>("EngineAudio")
                              .field("source", &EngineAudio::source)
                              .field("idle_pitch", &EngineAudio::idle_pitch)
                              .field("top_pitch", &EngineAudio::top_pitch)
                              .field("volume", &EngineAudio::volume)
                              .field("load_volume", &EngineAudio::load_volume)
                              .field("response", &EngineAudio::response);

float speed_fraction(float speed_kmh, float top_speed_kmh) {
    // Written as a negated test so that a NaN top speed also ends here, along with zero and
    // negative ones.
    if (!(top_speed_kmh > 0.0f)) {
        return 0.0f;
    }
    return std::clamp(std::abs(speed_kmh) / top_speed_kmh, 0.0f, 1.0f);
}

}  // namespace

float EngineAudio::pitch_for(float speed_kmh, float top_speed_kmh) const {
    // Eased out: the note climbs fastest off the line and levels out near the top speed.
    const float f = speed_fraction(speed_kmh, top_speed_kmh);
    // At half the top speed the factor is 0.5 * 1.5 = 0.75, so the default pitches give 0.7 + 1.1
    // * 0.75 = 1.525.
    return idle_pitch + (top_pitch - idle_pitch) * f * (2.0f - f);
}

float EngineAudio::volume_for(float speed_kmh, float top_speed_kmh) const {
    return volume * (1.0f + (load_volume - 1.0f) * speed_fraction(speed_kmh, top_speed_kmh));
}

void EngineAudio::on_enable() {
    primed_ = false;
}

void EngineAudio::on_frame() {
    auto* controller = object().get_component<VehicleController>();
    if (!source || controller == nullptr) {
        return;
    }
    const float top = controller->tuning().top_speed;
    const float speed = controller->forward_speed_kmh();
    const float target = pitch_for(speed, top);
    const float dt = engine().time().delta();
    // Without the priming, the pitch would glide up from 0, or from its value before a disable.
    if (!primed_ || response <= 0.0f) {
        pitch_ = target;
        primed_ = true;
    } else {
        // The share closed depends on elapsed time, not frame count: a response of 6 over 1/60 s
        // closes about 9.5% of the gap.
        pitch_ += (target - pitch_) * (1.0f - std::exp(-response * dt));
    }
    source->set_pitch(pitch_);
    source->set_volume(volume_for(speed, top));
}

}  // namespace platform
