/*
 * Works out how loud a voice is heard: the distance fade under its rolloff, mixed with the unfaded
 * sound by spatial blend, then scaled by voice volume and listener gain.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

namespace platform {

float distance_attenuation(RolloffMode mode, float min_distance, float max_distance,
                           float distance) {
    // The small floor keeps near / d from dividing by zero, and far is raised to near so that
    // clamp gets ordered bounds.
    const float near = std::max(min_distance, 1e-6f);
    const float far = std::max(max_distance, near);
    const float d = std::clamp(distance, near, far);
    if (mode == RolloffMode::kLinear) {
        return far > near ? 1.0f - (d - near) / (far - near) : 1.0f;
    }
    return near / d;
}

float heard_gain(const VoiceSettings& voice, const ListenerState& listener) {
    const float blend = std::clamp(voice.spatial_blend, 0.0f, 1.0f);
    const float fade = distance_attenuation(voice.rolloff, voice.min_distance, voice.max_distance,
                                            distance(voice.position, listener.position));
    return voice.volume * listener.gain * ((1.0f - blend) + blend * fade);
}

}  // namespace platform
