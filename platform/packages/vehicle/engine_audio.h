#pragma once

// The engine loop of a driven vehicle: each frame the pitch of `source` is set from the
// VehicleController on the same object, from `idle_pitch` standing still to `top_pitch` at the
// tuning's top speed (either way), and its volume from `volume` standing still up to
// `volume` * `load_volume` at top speed. With no source or no controller it does nothing.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

class VehicleController;

class EngineAudio : public Component {
public:
    Handle<AudioSource> source;
    float idle_pitch = 0.7f;
    float top_pitch = 1.8f;
    float volume = 0.6f;
    // Volume factor at top speed.
    float load_volume = 1.4f;
    // Per second: how fast the pitch moves to the one of the speed (0: at once).
    float response = 6.0f;

    // The pitch and volume for a speed in km/h and a top speed in km/h.
    float pitch_for(float speed_kmh, float top_speed_kmh) const;
    float volume_for(float speed_kmh, float top_speed_kmh) const;
    float current_pitch() const { return pitch_; }

    void on_enable() override;
    void on_frame() override;

private:
    float pitch_ = 0.0f;
    bool primed_ = false;
};

}  // namespace platform
